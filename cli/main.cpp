#include <cstdio>
int main() { std::puts("vardune-cli: not yet"); return 2; }
