// The program's entry point: starts the bench program with the Qt front end.
#include <cstdio>

int main()
{
    std::puts("Pervalintor V7.02");
    return 0;
}
