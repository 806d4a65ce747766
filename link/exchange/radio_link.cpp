#include "link/exchange/radio_link.h"

#include <algorithm>

#include "link/exchange/link_prompt.h"
#include "link/transport/serial_port.h"

namespace meridant {

RadioLink::RadioLink(SerialPort* port, QObject* parent, LinkClock* clock)
    : QObject(parent), clock_(clock != nullptr ? clock : &SteadyLinkClock()) {
    port_ = port != nullptr ? port : new QtSerialPort;
    port_->setParent(this);
    waitTimer_ = clock_->NewTimer([this] { WaitTimer_Timer(); });
    sendTimer_ = clock_->NewTimer([this] { SendWhenLineFree(); });
    connect(port_, &SerialPort::OnComm, this, &RadioLink::MSComm1_OnComm);
    connect(port_, &SerialPort::PortFailed, this, &RadioLink::OnPortFailed, Qt::QueuedConnection);
}

void RadioLink::Serve(Exchange& exchange) {
    exchange_ = &exchange;
    exchange.UsePort(this);
}

RadioLink::~RadioLink() {
    StopWaitTimer();
    sendTimer_->Stop();
    if (port_->PortOpen()) port_->SetPortOpen(false);
    if (exchange_ != nullptr && exchange_->PortOwner() == this) exchange_->UsePort(nullptr);
}

int64_t RadioLink::FrameLimitNs() const { return line_.PutOnLineNs() + kFrameWaitLimitNs; }

int64_t RadioLink::HoldLimitNs() const { return FrameLimitNs() - int64_t{kFrameSends} * waitNs_; }

void RadioLink::StartWaitTimer() {
    const int64_t now = clock_->NowNs();
    waitUntilNs_ = std::min(now + waitNs_, FrameLimitNs());
    waitTimer_->Start(std::max<int64_t>(waitUntilNs_ - now, 0));
}

void RadioLink::StopWaitTimer() { waitTimer_->Stop(); }

bool RadioLink::WaitOnUnanswered() {
    const int64_t now = clock_->NowNs();
    const int64_t until = FrameLimitNs();
    if (now >= until) return false;
    waitUntilNs_ = until;
    waitTimer_->Start(until - now);
    return true;
}

void RadioLink::ResetLine() {
    byteNs_ = ByteNsOfPort();
    line_.Reset(byteNs_, waitNs_);
    lineFreeNs_ = 0;
    outgoing_ = Outgoing{};
    sendTimer_->Stop();
}

int64_t RadioLink::ByteNsOfPort() const {
    if (port_->LineTakesNoTime()) return 0;
    LineSettings line = ParseLineSettings(port_->Settings());
    if (!line.ok) line = ParseLineSettings(QStringLiteral("9600,N,8,1"));
    // Start bit, data, parity and stop bits.
    const int bits = 1 + line.dataBits + (line.parity == 'N' ? 0 : 1) + line.stopBits;
    return int64_t{bits} * 1000 * kNsPerMs / line.baud;
}

void RadioLink::ExtendWait() {
    const int64_t now = clock_->NowNs();
    const int64_t until = std::min(now + waitNs_, FrameLimitNs());
    if (until <= waitUntilNs_) return;
    waitUntilNs_ = until;
    waitTimer_->Start(until - now);
}

// A frame leaves the port whole: nothing written is ever discarded while it may still be
// leaving, and the next frame (a repeat too) is written only once the one before has left the
// line. Until then it waits here; the line keeper knows it as the frame on the line from now on,
// and judges no answer against it before it has left. A frame's limit (kFrameWaitLimitNs) runs
// from the moment it is put on the line: the waits before its sends count within it, and a
// repeat asked for once it has passed is not sent (its time-out comes at once).
void RadioLink::Transmit(const QByteArray& frame, SentFrame kind) {
    const int64_t now = clock_->NowNs();
    // The time-out of the frame before stops: this frame's starts when it goes out.
    StopWaitTimer();
    if (line_.IsOnLine(kind, frame) && now >= FrameLimitNs()) {
        NotSentAgain();
        return;
    }
    outgoing_ = Outgoing{frame, true, exchange_->Ends(), now};
    line_.Sent(kind, frame, now);
    SendWhenLineFree();
}

void RadioLink::NotSentAgain() {
    outgoing_.waiting = false;
    sendTimer_->Stop();
    waitUntilNs_ = clock_->NowNs();
    waitTimer_->Start(0);
}

int64_t RadioLink::DepartureNs(int64_t nowNs) const {
    const int64_t byteNs = byteNs_;
    int64_t at = std::max(nowNs, lineFreeNs_);
    // The port still holds bytes: they leave at the line's speed, after what an adapter took.
    if (const int queued = port_->OutputQueued(); queued > 0)
        at = std::max(at, nowNs + (queued + kAdapterBufferBytes) * byteNs);
    // The waits below only spare the radio: none lasts longer than leaves the frame's sends
    // their time-outs within its limit.
    int64_t hold = nowNs;
    // The frame before went out more than once: the answers its other sends may still bring
    // come first (or lapse), so that none is taken for this frame and the program does not run
    // ahead of a radio that answers in order.
    if (line_.AnswersExpected(nowNs)) hold = std::max(hold, line_.HoldUntilNs());
    // And until the line has been quiet for a while: a radio that takes every frame and
    // answers in order may still be answering frames sent before (within kRepeatQuietLimitNs).
    if (const int64_t quiet = line_.QuietNs(); quiet > 0)
        hold = std::max(
            hold, std::min(line_.LastByteNs() + quiet, outgoing_.sinceNs + kRepeatQuietLimitNs));
    return std::max(at, std::min(hold, HoldLimitNs()));
}

void RadioLink::SendWhenLineFree() {
    if (!outgoing_.waiting) return;
    if (exchange_ == nullptr || outgoing_.ends != exchange_->Ends() || !exchange_->Running() ||
        !port_->PortOpen()) {
        outgoing_.waiting = false;
        return;
    }
    const int64_t now = clock_->NowNs();
    // A repeat still waiting when the frame's limit has passed is not sent.
    if (line_.Sends() > 0 && now >= FrameLimitNs()) {
        NotSentAgain();
        return;
    }
    // The frame waits for the bytes before it to leave the port at most kOutputDrainLimitNs.
    const int64_t waitLimit = outgoing_.sinceNs + kOutputDrainLimitNs;
    if (const int64_t at = DepartureNs(now); at > now && now < waitLimit) {
        sendTimer_->Start(std::min(at, waitLimit) - now);
        return;
    }
    // Bytes that have not left the port in so long will never leave as a frame: they are
    // dropped, so that the radio gets this frame whole.
    if (port_->OutputQueued() > 0) port_->ClearOutput();
    sendTimer_->Stop();
    outgoing_.waiting = false;
    line_.Departed(now);
    lineFreeNs_ = now + outgoing_.frame.size() * byteNs_;
    // A failing write closes the port and reports the failure to the link, which ends the
    // exchange; nothing more is done here.
    port_->Output(outgoing_.frame);
    StartWaitTimer();
}

void RadioLink::HandleAnswers(const std::vector<Answer>& answers) {
    const uint64_t ends = exchange_->Ends();
    for (const Answer& answer : answers) {
        if (ends != exchange_->Ends() || !exchange_->Running()) return;
        // Answers are judged against the frame on the line when they came, or the frame before
        // while that one waits to go out; an answer judged against an earlier frame than the
        // one on the line now (one of them put the next frame on the line) was settled then,
        // and only a read reply of it is still heard, unless it names the request that has not
        // gone out yet (no answer can be that request's).
        if (answer.frame != line_.FrameOnLine()) {
            if (!line_.NamesUnsentRequest(answer)) exchange_->HearReadReply(answer);
            continue;
        }
        if (answer.AnswersEarlier() && waitTimer_->IsActive()) ExtendWait();
        exchange_->DoLoop(LinkEvent::Of(answer));
    }
}

void RadioLink::MSComm1_OnComm() {
    if (port_->CommEvent() != kComEvReceive) return;
    const QByteArray bytes = port_->Input();
    // While a prompt of the link is open the bytes are dropped.
    if (LinkPrompt::Open() || exchange_ == nullptr || !exchange_->Running()) return;
    HandleAnswers(line_.Take(bytes, clock_->NowNs()));
    // An answer that was expected may have made the line quiet for the frame waiting.
    if (outgoing_.waiting) SendWhenLineFree();
}

int64_t RadioLink::WaitForReplyArriving(int64_t nowNs, int64_t capNs) const {
    int64_t wait = 0;
    if (port_->PendingInput() > 0)
        wait = kNsPerMs;
    else if (line_.AnswerArriving(nowNs))
        wait = line_.LastByteNs() + LineKeeper::kQuietNs - nowNs;
    return std::max<int64_t>(std::min(wait, capNs - nowNs), 0);
}

void RadioLink::WaitTimer_Timer() {
    waitTimer_->Stop();
    if (exchange_ == nullptr || !exchange_->Running()) return;
    // The time-out is not handled while a prompt of the link is open; it runs out again once
    // the prompt has closed, so that the exchange never waits for ever.
    if (LinkPrompt::Open()) {
        waitTimer_->Start(waitNs_);
        return;
    }
    const int64_t now = clock_->NowNs();
    if (const int64_t wait = WaitForReplyArriving(now, FrameLimitNs()); wait > 0) {
        waitTimer_->Start(wait);
        return;
    }
    // The reply the send asked for has begun and stopped: a radio that hands its reply over in
    // pieces may complete it after the time-out. The send waits one time-out more for it
    // (once, within the frame's limit) before it goes out again, so that a repeat the radio
    // may drop or answer late does not stand between the program and that reply.
    if (line_.ReplyBegun() && putOffForSendNs_ != line_.LastSentNs() && now < FrameLimitNs()) {
        putOffForSendNs_ = line_.LastSentNs();
        waitUntilNs_ = std::min(now + waitNs_, FrameLimitNs());
        waitTimer_->Start(waitUntilNs_ - now);
        return;
    }
    // Bytes that began an answer and stopped are cut; what followed them may still answer the
    // frame on the line, or show that the radio is busy with an earlier one.
    const uint64_t ends = exchange_->Ends();
    const uint64_t frame = line_.FrameOnLine();
    HandleAnswers(line_.CutIncomplete(now));
    if (ends != exchange_->Ends() || !exchange_->Running() || line_.FrameOnLine() != frame ||
        waitTimer_->IsActive())
        return;
    exchange_->DoLoop(LinkEvent::TimeOut());
}

void RadioLink::OnPortFailed(const QString& reason) {
    if (exchange_ != nullptr) exchange_->DoLoop(LinkEvent::PortFailed(reason));
}

}  // namespace meridant
