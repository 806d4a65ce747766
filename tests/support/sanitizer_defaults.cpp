// The sanitizers' defaults for every test executable; ASAN_OPTIONS and LSAN_OPTIONS in the
// environment still add to them or override them. A leak fails the run unless the
// suppressions file names it.
extern "C" __attribute__((used)) const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" __attribute__((used)) const char* __lsan_default_options() {
    return "suppressions=" MERIDANT_LEAK_SUPPRESSIONS ":print_suppressions=0";
}
