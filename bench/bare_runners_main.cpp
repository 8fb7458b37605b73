// Plain Bullet stepping a field of runners for a given number of steps: the
// whole-process yardstick to time a headless race against.
//   bare-runners [RACERS] [STEPS]
#include <cstdio>
#include <cstdlib>

#include "BareRunners.h"

int main(int argc, char** argv) {
    int racers = argc > 1 ? std::atoi(argv[1]) : 8;
    long steps = argc > 2 ? std::atol(argv[2]) : 5000;
    if (racers < 1 || racers > 64 || steps < 0) {
        std::fprintf(stderr, "usage: bare-runners [RACERS 1-64] [STEPS]\n");
        return 2;
    }
    bench::BareRunners field(racers);
    for (long i = 0; i < steps; ++i) field.step();
    std::printf("%d runners, %ld steps, %ld contact points\n", racers, steps, field.contacts());
    return 0;
}
