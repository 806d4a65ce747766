#pragma once
// What an exchange needs between taking its operation and its first frame: the image's start
// pattern, for a write the configuration packed into the image, and the transfer plan. A
// program drives an exchange thus, with or without a window:
//   link.Serve(TheExchange())           once, at start-up: the link (RadioLink) the exchange
//                                       talks through
//   BeginCommOperation(op, questions)   the operation, and whom the exchange asks and tells
//   InitComm()                          the port opened (false: the user was told why)
//   PrepareExchange()                   (false: the packing failed, the user was told why)
//   TheExchange().Start()               the first frame; the port owner (RadioLink) then feeds
//                                       the exchange until it ends (CommBusy() turns false)
namespace meridant {

// After the operation was taken and its port opened (and the user agreed): lays the image's
// start pattern, packs the configuration for a write, telling each section that fails to the
// exchange's questions, and sets up the plan. False, the operation given up, when the packing
// failed.
bool PrepareExchange();

}  // namespace meridant
