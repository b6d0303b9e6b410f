#include <cstdio>

int main() {
    std::fputs("loomgate-cli: not built yet\n", stderr);
    return 1;
}
