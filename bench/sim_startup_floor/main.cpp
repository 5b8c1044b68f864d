// sim_startup_bench's floor: does nothing, but loads every shared library the headless
// `brimvale` loads (it is linked with them all, used or not).
int main() { return 0; }
