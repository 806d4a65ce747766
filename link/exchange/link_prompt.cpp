/*
 * Tells whether a LinkPrompt object is currently alive.
 */
#include "link/exchange/link_prompt.h"

namespace meridant {

namespace {

// A count, so ending one of two overlapping prompts still leaves Open() true.
int openPrompts = 0;

}  // namespace

LinkPrompt::LinkPrompt() { ++openPrompts; }

LinkPrompt::~LinkPrompt() { --openPrompts; }

bool LinkPrompt::Open() { return openPrompts > 0; }

}  // namespace meridant
