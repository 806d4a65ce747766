#pragma once

namespace meridant::test {

// Points the per-user settings store at a private temporary folder for the whole test run,
// so that no test reads or writes the real user's settings.
void PrepareTestEnvironment();

}  // namespace meridant::test
