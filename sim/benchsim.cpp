// benchsim: a simulator of the bench micro-controller and the bench it measures.
#include <cstdio>

int main()
{
    std::puts("benchsim");
    return 0;
}
