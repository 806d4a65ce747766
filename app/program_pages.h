#pragma once
// The program's page table: every page with its factory, its node in the page tree and its
// menu item. Adding a page is one row here (and the page's own class).
#include <vector>

#include "mainwin/page_service.h"

namespace meridant {

// The rows, the pages with a tree node first in the order of their nodes.
const std::vector<ProgramPage>& ProgramPageTable();

// Installs the table (SetProgramPages) and registers every page's factory that has none yet.
void InstallProgramPages();

}  // namespace meridant
