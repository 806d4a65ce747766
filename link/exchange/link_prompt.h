#pragma once
// A question, a message or a dialog the link shows while an exchange may be running. While one
// is open the link is deaf: what the radio sends is dropped, and the response time-out waits
// until the prompt has closed. Every prompt the link shows is wrapped in a LinkPrompt.
namespace meridant {

class LinkPrompt {
public:
    LinkPrompt();
    ~LinkPrompt();
    LinkPrompt(const LinkPrompt&) = delete;
    LinkPrompt& operator=(const LinkPrompt&) = delete;

    // A prompt of the link is open.
    static bool Open();
};

}  // namespace meridant
