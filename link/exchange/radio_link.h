#pragma once
// The serial port, the response timer and their handlers: the port owner of the exchange. What
// the radio sends is split into answers by the line keeper and handed, with every time-out and
// every failure of the port, to the exchange (Exchange::DoLoop); the exchange puts its frames on
// the line through the link (ExchangePort).
//
// The main window owns one link; the program's start-up has it serve the program's exchange
// (Serve), as a test's fixture does with its own link. A link serves nothing until then, and
// an exchange has no port until a link serves it (or once that link is destroyed).
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "link/exchange/line_keeper.h"
#include "link/exchange/radio_exchange.h"
#include "link/transport/link_clock.h"

namespace meridant {

class SerialPort;

class RadioLink : public QObject, private ExchangePort {
    Q_OBJECT

public:
    // Takes ownership of `port`; without one the real serial port is used. `clock` (not owned)
    // is the time the link keeps; without one the steady clock.
    explicit RadioLink(SerialPort* port = nullptr, QObject* parent = nullptr,
                       LinkClock* clock = nullptr);
    ~RadioLink() override;
    RadioLink(const RadioLink&) = delete;
    RadioLink& operator=(const RadioLink&) = delete;

    // Connects the link and `exchange` both ways: the link hands it every answer of the radio,
    // every time-out and every failure of the port, and the exchange puts its frames on the
    // line through the link.
    void Serve(Exchange& exchange);

    SerialPort* MSComm1() const { return port_; }
    LinkClock& Clock() const { return *clock_; }
    LinkTimer* WaitTimer() const { return waitTimer_.get(); }
    // The response time-out in ms (kWaitTimerInterval; tests shorten it).
    void SetWaitInterval(int ms) { waitNs_ = int64_t{ms} * kNsPerMs; }

    // The receive handler: takes every waiting byte and hands its answers to the exchange.
    void MSComm1_OnComm();
    // The time-out handler.
    void WaitTimer_Timer();

private:
    // ExchangePort.
    SerialPort* Port() const override { return port_; }
    void Transmit(const QByteArray& frame, SentFrame kind) override;
    void StopWaitTimer() override;
    bool WaitOnUnanswered() override;
    int64_t NowNs() const override { return clock_->NowNs(); }
    const LineKeeper& Line() const override { return line_; }
    void ResetLine() override;

    void OnPortFailed(const QString& reason);
    // The frame on the line is done with by then: kFrameWaitLimitNs after it was put on the
    // line. Every wait of the frame ends by then: the waits before its sends, their time-outs,
    // the waits for late answers.
    int64_t FrameLimitNs() const;
    // A wait before a send that only spares the radio (for answers still expected, for a quiet
    // line) ends by then at the latest, so that the frame's sends have their time-outs within
    // its limit.
    int64_t HoldLimitNs() const;
    // Starts the response time-out (again) for the frame on the line, within its limit.
    void StartWaitTimer();
    // A repeat asked for once the frame's limit has passed is not sent: its time-out comes at
    // once.
    void NotSentAgain();
    // Hands the answers to the exchange, each judged against the frame on the line when it
    // came (or the frame before, while that one waits to go out); an answer to something sent
    // before that frame restarts its wait.
    void HandleAnswers(const std::vector<Answer>& answers);
    // The radio is still answering what was sent before the frame on the line: that frame's
    // wait starts again, within its limit.
    void ExtendWait();
    // A reply still arriving is judged before its frame goes out again: how long the time-out
    // waits for it (0: not at all), never past `capNs`.
    int64_t WaitForReplyArriving(int64_t nowNs, int64_t capNs) const;
    // One character on the line at the port's settings; 0 on a line that takes no time.
    int64_t ByteNsOfPort() const;
    // When the frame waiting to go out may leave the port: once what was written before has
    // left the line (by its line time, and by what the port still holds, with what an adapter
    // may hold besides), once the answers still expected of the frame before have come or
    // lapsed, and after a frame sent more than once once the line has been quiet for a while;
    // these last waits end by HoldLimitNs.
    int64_t DepartureNs(int64_t nowNs) const;
    // Writes the frame waiting to go out when it may leave now, else waits for that moment.
    void SendWhenLineFree();

    Exchange* exchange_ = nullptr;  // the exchange served
    SerialPort* port_ = nullptr;
    LinkClock* clock_ = nullptr;
    int64_t waitNs_ = int64_t{kWaitTimerInterval} * kNsPerMs;
    std::unique_ptr<LinkTimer> waitTimer_;
    int64_t waitUntilNs_ = 0;  // when the wait of the frame on the line runs out
    // The send (its time) whose time-out was put off once for a reply it had begun to get.
    int64_t putOffForSendNs_ = 0;
    LineKeeper line_;
    // The frame put on the line and not yet written to the port: it goes out once the frame
    // before has left. A frame put on the line in its place abandons it unwritten.
    struct Outgoing {
        QByteArray frame;
        bool waiting = false;
        uint64_t ends = 0;  // of the exchange it belongs to
        int64_t sinceNs = 0;
    };
    Outgoing outgoing_;
    std::unique_ptr<LinkTimer> sendTimer_;
    int64_t lineFreeNs_ = 0;  // what was written last has left the line by then
    int64_t byteNs_ = 0;      // one character on the line, since the port was opened
};

}  // namespace meridant
