#pragma once
// The scratch folder of a fuzz target whose reader takes a path, and each input written there
// as the whole of a file. Fuzzing writes thousands of files a second, so they are written
// plainly, without the program's flush-and-rename.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzscratch {

// A new folder under /tmp named after the target; the target cannot run without one.
inline std::string makeFolder(const std::string& target) {
    std::string tmpl = "/tmp/" + target + "_XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    return tmpl;
}

// The bytes as the whole file at `path`; the target cannot go on when they are not written.
inline void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) std::abort();
}

} // namespace fuzzscratch
