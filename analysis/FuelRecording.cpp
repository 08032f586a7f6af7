// The fuel panel's recording files: checked as the recorder's reader will read them, then read
// by it.

#include "analysis/FuelRecording.h"

#include "bench/StripChart.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/files/tablereader.h"
#include "platform/ui/ui.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr std::size_t kFields = 10; // the sample number and nine columns
constexpr const char* kRefusedTitle = "Fuel recording";
// No quantity of the bench comes near this, nor the power the writer makes of torque and speed.
constexpr double kLargestValue = 1e7;

} // namespace

std::string FuelRecordingProblem(std::string_view bytes) {
    fs::TableFormat format;
    format.maxRows = kRecorderSamples;
    format.maxColumns = kFields + 1; // one more, so that a line with too many shows
    format.blanksEndRows = true;     // as the recorder reads it
    fs::TableReader reader(format);
    reader.openText(bytes);
    std::size_t line = 0;
    fs::Row row;
    while ((row = reader.next()) == fs::Row::Ok) {
        ++line;
        if (reader.columns() != kFields || reader.cut())
            return conv::format("line %zu holds %zu fields instead of %zu", line, reader.columns(),
                                kFields);
        double values[kFields] = {};
        for (std::size_t c = 0; c < kFields; ++c) {
            const std::string_view field = reader.field(c);
            // The whole field must be the number: "12abc" is damage, not 12.
            const auto scan = conv::scanDouble(field);
            if (scan.length != field.size() || field.empty())
                return conv::format("line %zu, field %zu is no number", line, c + 1);
            const double v = scan.value;
            if (!std::isfinite(v))
                return conv::format("line %zu, field %zu is not a finite number", line, c + 1);
            if (std::fabs(v) > kLargestValue)
                return conv::format("line %zu, field %zu is out of range", line, c + 1);
            values[c] = v;
            if (c == 0 && v != static_cast<double>(line - 1))
                return conv::format("line %zu holds sample %s where sample %zu belongs", line,
                                    std::string(field).c_str(), line - 1);
        }
        // Speed (rpm) and torque (Nm): the writer stores their power.
        if (std::fabs(values[1] * values[2] / 60.0 * 6.283185307179586 / 1000.0) > kLargestValue)
            return conv::format("line %zu: speed and torque give a power out of range", line);
    }
    if (row == fs::Row::Error) return "the file could not be read to its end";
    if (reader.rowLimitReached())
        return conv::format("it holds more than %d samples", kRecorderSamples);
    if (line == 0) return "it holds no samples";
    return {};
}

int ReadFuelRecordingFile(const char* path) {
    std::string bytes;
    std::string problem;
    if (!fs::readAll(path, bytes))
        problem = "it cannot be read";
    else
        problem = FuelRecordingProblem(bytes);
    if (!problem.empty()) {
        ui::messagePopup(kRefusedTitle,
                         conv::format("%s is no fuel recording: %s.\nThe recording was not loaded.",
                                      path, problem.c_str()));
        return -1;
    }
    return ReadStripchDataFromFile(path);
}
