#pragma once
// A write through the exchange fixture, watched frame by frame: every frame the program sends
// with its time on the fake clock, every message with its time and the frames sent before it,
// and the questions answered as a case says (Retry or Cancel, with something done while the
// question is open). The plan is known before the write starts, so that a case can arm the radio
// for its first frame. What a write costs is told in the words of the line: frames, blocks sent
// more than once, seconds.
#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exchange_fixture.h"

namespace meridant::test {

// The simulator's names, as the cases of a write use them.
using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;
using Rule = RadioSimulator::FaultRule;
using Pace = RadioSimulator::Pace;

inline QString T(int number) { return LangText(number); }
inline std::string Joined(const QStringList& texts) { return texts.join(" | ").toStdString(); }

inline constexpr int64_t kSecondNs = 1000000000;

// A span of simulated time, "10.23 s".
inline std::string Seconds(int64_t ns) {
    return QStringLiteral("%1 s").arg(static_cast<double>(ns) / kSecondNs, 0, 'f', 2).toStdString();
}

class WriteRunTest : public PlannedWriteTest {
public:
    RadioSimulator& Radio() { return radio; }
    SimulatedSerialPort& Port() { return *port; }
    FakeLinkClock& Clock() { return clock; }
    int32_t Block(int n) const { return PlannedWriteTest::Block(n); }
    int32_t MiddleBlock() const { return Block(static_cast<int>(plan.size() / 2)); }
    const std::vector<int32_t>& Plan() const { return plan; }
    // A question (text 2003) answered, with something done while it is open. Questions beyond
    // the list are answered Cancel.
    struct Press {
        Press(MsgResult a = MsgResult::Cancel, std::function<void()> action = {})
            : answer(a), whileOpen(std::move(action)) {}
        MsgResult answer;
        std::function<void()> whileOpen;
    };
    // Called with every frame the program sends, after it has been recorded.
    std::function<void(const QByteArray& frame)> alsoOnWrite;

protected:
    struct Sent {
        int64_t ns;
        QString frame;
    };
    struct Outcome {
        bool ended = false;
        QStringList texts;               // every message, the questions included, in order
        std::vector<int64_t> textNs;     // when each was shown
        std::vector<size_t> sentBefore;  // frames sent before each was shown
        int64_t endNs = 0;
        QString Result() const { return texts.isEmpty() ? QString() : texts.last(); }
        int Questions() const { return static_cast<int>(texts.count(T(2003))); }
    };

    void SetUp() override {
        PlannedWriteTest::SetUp();
        PlanAhead();
        port->onWrite = [this](const QByteArray& frame) {
            sent.push_back({clock.NowNs(), FrameText(frame)});
            if (alsoOnWrite) alsoOnWrite(frame);
        };
        radio.beforeLoss = [this](const RadioSimulator::LossRecord&) {
            memoryBeforeLoss.push_back(radio.memory);
        };
    }

    // The plan of the configuration as it stands, as the write will lay it.
    void PlanAhead() {
        InitCommData();
        PackOk = true;
        SetCommData();
        TransferPlan ahead;
        ahead.InitWritePlan();
        plan = ahead.PlannedBlocks(kWriteFirstBlock, kLastBlock);
    }

    // Starts the write; the plan must be the one laid ahead.
    void Start() {
        const std::vector<int32_t> ahead = plan;
        ASSERT_TRUE(StartPlannedWrite());
        ASSERT_EQ(plan, ahead) << "the write laid another plan";
    }

    // Runs the write to its end, for at most `limitMs` of simulated time.
    Outcome RunWrite(std::vector<Press> answers = {}, int limitMs = 600000) {
        Outcome outcome;
        size_t questions = 0;
        SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
            outcome.texts << text;
            outcome.textNs.push_back(clock.NowNs());
            outcome.sentBefore.push_back(sent.size());
            if (text != T(2003)) return MsgResult::OK;
            if (questions >= answers.size()) {
                ++questions;
                return MsgResult::Cancel;
            }
            const Press& a = answers[questions++];
            if (a.whileOpen) a.whileOpen();
            return a.answer;
        });
        outcome.ended = RunEventsUntil([] { return !CommBusy(); }, limitMs);
        outcome.endNs = clock.NowNs();
        SetMsgBoxHook([](const QString& text, MsgButtons, MsgIcon) {
            ADD_FAILURE() << "a message after the write: " << text.toStdString();
            return MsgResult::Cancel;
        });
        return outcome;
    }

    // PROGRAM, ID, R 0040, a write frame for each block of the plan, each followed by the read
    // request of the block before it (the first by its own), the read request of the last
    // block, END: a sound line.
    QStringList QuietTranscript() const {
        QStringList frames{"PROGRAM", "ID", "R 0040"};
        for (size_t i = 0; i < plan.size(); ++i)
            frames << "W " + Hex4(plan[i]) << "R " + Hex4(plan[i > 0 ? i - 1 : 0]);
        if (!plan.empty()) frames << "R " + Hex4(plan.back());
        frames << "END";
        return frames;
    }
    int QuietFrames() const { return 3 + 2 * static_cast<int>(plan.size()) + 2; }

    // The frames sent from the `from`th on.
    QStringList SentFrom(size_t from) const {
        QStringList frames;
        for (size_t i = from; i < sent.size(); ++i) frames << sent[i].frame;
        return frames;
    }

    // What the write cost, for failure messages: frames by kind, blocks written or read more
    // than once, the simulated time it took.
    std::string Cost() const {
        std::map<QString, int> times;
        int writes = 0, reads = 0, handshakes = 0, idents = 0, ends = 0;
        for (const Sent& s : sent) {
            ++times[s.frame];
            writes += s.frame.startsWith("W ") ? 1 : 0;
            reads += s.frame.startsWith("R ") ? 1 : 0;
            handshakes += s.frame == "PROGRAM" ? 1 : 0;
            idents += s.frame == "ID" ? 1 : 0;
            ends += s.frame == "END" ? 1 : 0;
        }
        QStringList repeated;
        int repeatedCount = 0;
        for (const auto& [frame, n] : times)
            if (n > 1 && frame != "PROGRAM" && frame != "ID" && frame != "END") {
                ++repeatedCount;
                if (repeated.size() < 6) repeated << QStringLiteral("%1 x%2").arg(frame).arg(n);
            }
        const double seconds =
            sent.empty() ? 0.0 : static_cast<double>(sent.back().ns - sent.front().ns) / kSecondNs;
        return QStringLiteral(
                   "%1 frames (%2 on a quiet line): %3 W frames for %4 blocks, %5 R frames, %6 "
                   "PROGRAM, %7 ID, %8 END; %9 frames sent more than once (%10); %11 s")
            .arg(sent.size())
            .arg(QuietFrames())
            .arg(writes)
            .arg(plan.size())
            .arg(reads)
            .arg(handshakes)
            .arg(idents)
            .arg(ends)
            .arg(repeatedCount)
            .arg(repeated.join(", "))
            .arg(seconds, 0, 'f', 1)
            .toStdString();
    }

    // Where `actual` parts from `expected`, with a few frames around it; "none" when they agree.
    static std::string FirstDifference(const QStringList& actual, const QStringList& expected) {
        qsizetype i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
        if (i == actual.size() && i == expected.size()) return "none";
        const qsizetype from = std::max<qsizetype>(i - 2, 0);
        return QStringLiteral("at frame %1 of %2 (%3 expected): expected [%4], got [%5]")
            .arg(i)
            .arg(actual.size())
            .arg(expected.size())
            .arg(expected.mid(from, 6).join(", "))
            .arg(actual.mid(from, 6).join(", "))
            .toStdString();
    }

    // The blocks of the frames sent from the `from`th on whose text starts with `kind` ("W ",
    // "R "); read requests count only after the first write frame, and never the password block.
    std::set<QString> BlocksSent(const QString& kind, size_t from = 0) const {
        std::set<QString> blocks;
        bool written = false;
        for (size_t i = 0; i < sent.size(); ++i) {
            const QString& f = sent[i].frame;
            written = written || f.startsWith("W ");
            if (i < from || !f.startsWith(kind) || f == "R 0040") continue;
            if (kind == "R " && !written) continue;
            blocks.insert(f.mid(2));
        }
        return blocks;
    }
    std::set<QString> PlanBlocks() const {
        std::set<QString> blocks;
        for (const int32_t block : plan) blocks.insert(Hex4(block));
        return blocks;
    }
    static std::string Blocks(const std::set<QString>& blocks) {
        QStringList names(blocks.begin(), blocks.end());
        return names.join(' ').toStdString();
    }
    // The blocks of `of` missing from `in`.
    static std::string Missing(const std::set<QString>& of, const std::set<QString>& in) {
        std::set<QString> missing;
        std::set_difference(of.begin(), of.end(), in.begin(), in.end(),
                            std::inserter(missing, missing.end()));
        return Blocks(missing);
    }

    // The blocks of the plan the radio did not hold as packed when it took the last read
    // request: a loss after it, no read could show.
    QStringList DifferingAtTheLastRead() const {
        const std::vector<RadioSimulator::Frame>& frames = radio.Frames();
        size_t reads = 0;  // frames up to the last read
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].kind == Kind::Read) reads = i + 1;
        std::array<uint8_t, kSimMemorySize> memory = radio.memory;
        for (size_t i = 0; i < radio.Losses().size() && i < memoryBeforeLoss.size(); ++i) {
            if (radio.Losses()[i].framesBefore >= reads) {
                memory = memoryBeforeLoss[i];
                break;
            }
        }
        QStringList differing;
        for (const int32_t block : plan)
            for (int i = 0; i < 16; ++i)
                if (memory[static_cast<size_t>(block + i)] != packed[block + i]) {
                    differing << Hex4(block);
                    break;
                }
        return differing;
    }

    // "Complete" only with every block of the plan as packed, as far as a read could show.
    void ExpectNoLie(const Outcome& outcome) {
        if (outcome.Result() == T(2005)) {
            EXPECT_EQ(Joined(DifferingAtTheLastRead()), "")
                << "\"complete\" with blocks differing; " << Cost();
        }
    }

    std::vector<Sent> sent;
    // The radio's memory just before each loss.
    std::vector<std::array<uint8_t, kSimMemorySize>> memoryBeforeLoss;
};

}  // namespace meridant::test
