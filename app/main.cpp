#include <cstdio>

int main() {
    std::puts("sprint");
    return 0;
}
