#pragma once

namespace meridant::test {

// Points the per-user settings store at a private temporary folder for the whole test run,
// so that no test reads or writes the real user's settings; installs the program's pages and
// its message box on the screen, as start-up does.
void PrepareTestEnvironment();

}  // namespace meridant::test
