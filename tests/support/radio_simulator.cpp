/*
 * Plays a radio on the far end of a serial line, with its memory, session and faults, so that a
 * program's transfer protocol can be exercised without hardware. FeedAt cuts incoming bytes into
 * frames with FrameLength, forms the plain reply in Respond, lets Answer bend it by a scripted or
 * chosen fault, updates the memory and returns reply parts with the moment each is due.
 * SimulatedSerialPort carries those parts inside the process on a real or fake clock, and PtyRadio
 * carries them through a pseudo-terminal. After a feed both collect TakeLossMoments and set timers
 * for ApplyLossesDue. Session flags, lists of writes and the times at which radio and line fall
 * free live on between calls, so bytes have to be fed in order of time.
 */
#include "support/radio_simulator.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <utility>

#include "support/fake_link_clock.h"

namespace meridant::test {

namespace {

// Respond reports a write that reaches 0010h to 00FFh as a violation. The sixteen bytes below,
// 0000h to 000Fh, may be written in a factory session that has read address 0 first.
constexpr int kInfoStart = 0x0010;
constexpr int kInfoEnd = 0x00FF;
constexpr int kTransferEnd = 0x3D0F;  // last byte a transfer may touch
constexpr int kSplitGapMs = 5;

// A steady clock does not jump when the system time is set, so due times can be compared and
// subtracted.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint8_t At(const QByteArray& b, qsizetype i) { return static_cast<uint8_t>(b.at(i)); }

QString Hex4(int value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// Sums the bytes from index 1 up to the one before the checksum, leaving out the opening byte, the
// checksum itself and the closing 06h. For a 22-byte frame that is indices 1 to 19: address,
// length and 16 data bytes. The sum is kept modulo 256.
uint8_t ChecksumOf(const QByteArray& frame) {
    unsigned sum = 0;
    for (qsizetype i = 1; i <= frame.size() - 3; ++i) sum += At(frame, i);
    return static_cast<uint8_t>(sum & 0xFF);
}

}  // namespace

// ---- RadioSimulator --------------------------------------------------------------------

RadioSimulator::RadioSimulator() {
    memory.fill(0);
    SetPassword({});
}

void RadioSimulator::AddExtraFrame(const QByteArray& prefix, int length, ExtraHandler handler) {
    extras_.push_back({prefix, length, std::move(handler)});
}

// The password fills 004Ch to 004Fh. A shorter one is padded with FFh, and bytes after the fourth
// are ignored.
void RadioSimulator::SetPassword(const QByteArray& password) {
    for (int i = 0; i < 4; ++i)
        memory[0x004C + i] = i < password.size() ? At(password, i) : uint8_t(0xFF);
}

// The a * 7 term repeats every 256 bytes, so the page term keeps equal offsets in neighbouring
// pages apart. With seed 0, address 0000h holds 0, 0010h holds 112 and 0100h holds 13, so a block
// stored or read at the wrong address shows up.
void RadioSimulator::FillPattern(uint8_t seed) {
    for (int a = 0; a < kSimMemorySize; ++a)
        memory[a] = static_cast<uint8_t>((a * 7 + (a >> 8) * 13 + seed) & 0xFF);
    // Comes after the pattern, which has just overwritten the password bytes.
    SetPassword({});
}

// Rules are tried in the order they were added and the first that fits a frame wins. Frames taken
// before a rule was added do not count towards its conditions.
void RadioSimulator::AddFault(const FaultRule& rule) { faults_.push_back({rule}); }

// Gives the delay in milliseconds before a reply of this kind starts. Extra frames have no pace of
// their own, so their handler's reply goes out without one.
int RadioSimulator::Pace::For(FrameKind kind) const {
    switch (kind) {
        case FrameKind::Handshake:
        case FrameKind::Factory:
            return handshakeMs;
        case FrameKind::Ident:
            return identMs;
        case FrameKind::Read:
            return readMs;
        case FrameKind::Write:
            return writeMs;
        case FrameKind::End:
            return endMs;
        case FrameKind::Extra:
        case FrameKind::Garbage:
        case FrameKind::Any:
            break;
    }
    return 0;
}

// Changes wait in a queue and FeedAt looks at the front one first, so a later change cannot
// overtake an earlier one. Each counts frames from the moment it was added, not from the change
// before it. With afterFrames 3, three more frames keep the old pace and the fourth is the first
// at the new one.
void RadioSimulator::ChangePace(const Pace& next, int afterFrames, int afterWriteOf) {
    paceChanges_.push_back({next, afterFrames, afterWriteOf});
}

char RadioSimulator::ChatterByte(int64_t n) const {
    if (chatter.random) {
        // A mix of the seed and the byte's number (splitmix64): the same bytes on every run.
        uint64_t z =
            (uint64_t{chatter.seed} << 32) + static_cast<uint64_t>(n) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<char>((z ^ (z >> 31)) & 0xFF);
    }
    // Without a pattern the line chatters FFh. This test also keeps the modulo below from dividing
    // by zero.
    if (chatter.bytes.isEmpty()) return char(0xFF);
    return chatter.bytes.at(static_cast<qsizetype>(n % chatter.bytes.size()));
}

// Counts logged frames since the last ClearLog. Frames lost to dropWhileAnswering are not logged
// and show up in dropped_ instead.
int RadioSimulator::CountOf(FrameKind kind) const {
    return static_cast<int>(std::count_if(frames_.begin(), frames_.end(),
                                          [kind](const Frame& f) { return f.kind == kind; }));
}

// The addresses come in order of arrival and a repeated read is listed again, so retries can be
// seen.
std::vector<int> RadioSimulator::ReadAddresses() const {
    std::vector<int> result;
    for (const Frame& f : frames_)
        if (f.kind == FrameKind::Read) result.push_back(f.address);
    return result;
}

std::vector<int> RadioSimulator::WriteAddresses() const {
    std::vector<int> result;
    for (const Frame& f : frames_)
        if (f.kind == FrameKind::Write) result.push_back(f.address);
    return result;
}

QStringList RadioSimulator::Transcript() const {
    QStringList lines;
    for (const Frame& f : frames_) {
        switch (f.kind) {
            case FrameKind::Handshake:
                lines << QStringLiteral("PROGRAM");
                break;
            case FrameKind::Ident:
                lines << QStringLiteral("ID");
                break;
            case FrameKind::Read:
                lines << QStringLiteral("R ") + Hex4(f.address);
                break;
            case FrameKind::Write:
                lines << QStringLiteral("W ") + Hex4(f.address);
                break;
            case FrameKind::End:
                lines << QStringLiteral("END");
                break;
            case FrameKind::Extra:
                lines << QStringLiteral("X ") + QString::fromLatin1(f.bytes.toHex());
                break;
            case FrameKind::Garbage:
                lines << QStringLiteral("? ") + QString::fromLatin1(f.bytes.toHex());
                break;
            case FrameKind::Factory:
                lines << QStringLiteral("FACTORY");
                break;
            case FrameKind::Any:
                break;
        }
    }
    return lines;
}

// Clears what was recorded but not the state of the radio: memory, session, scripted faults and
// the writes that can still be undone stay as they are.
void RadioSimulator::ClearLog() {
    frames_.clear();
    violations_.clear();
    applied_.clear();
    losses_.clear();
    dropped_ = 0;
}

// Builds 16 bytes: 49h, seven of model, one of band, four of version, a zero, the status and 06h.
// Text that is too short is padded with zeros and text that is too long is cut. A set
// identOverride replaces the whole reply, whatever its length.
QByteArray RadioSimulator::IdentReply() const {
    if (!identOverride.isEmpty()) return identOverride;
    QByteArray reply(16, 0);
    reply[0] = 0x49;
    for (int i = 0; i < 7; ++i) reply[1 + i] = i < model.size() ? model.at(i) : char(0);
    reply[8] = static_cast<char>(band);
    for (int i = 0; i < 4; ++i) reply[9 + i] = i < version.size() ? version.at(i) : char(0);
    reply[13] = 0;
    // Bit 0 is the killed flag and bit 1 the stunned flag, so a radio with both set reports 3.
    reply[14] = static_cast<char>((killed ? 1 : 0) | (stunned ? 2 : 0));
    reply[15] = 0x06;
    return reply;
}

// Builds 57h, the address high byte first, the length 10h, 16 data bytes, the checksum and 06h.
// Address 0120h is sent as 01h 20h. Addresses outside the memory read as zero, which lets Answer
// ask for the block before address 0.
QByteArray RadioSimulator::ReadReply(int address) const {
    QByteArray reply(22, 0);
    reply[0] = 0x57;
    reply[1] = static_cast<char>((address >> 8) & 0xFF);
    reply[2] = static_cast<char>(address & 0xFF);
    reply[3] = 0x10;
    for (int i = 0; i < 16; ++i) {
        const int a = address + i;
        reply[4 + i] = static_cast<char>(a >= 0 && a < kSimMemorySize ? memory[a] : 0);
    }
    // The checksum covers the address and data, so it has to be worked out after they are filled
    // in.
    reply[20] = static_cast<char>(ChecksumOf(reply));
    reply[21] = 0x06;
    return reply;
}

// Tells how long the frame at the head of the buffer is: -1 when more bytes are needed to know, 0
// when the first byte starts no frame. The length may exceed what has arrived, and the caller then
// waits. The buffer must not be empty. The factory handshake is tried first, then the extra
// frames, then the built-in ones, so an extra prefix can take over a built-in command.
int RadioSimulator::FrameLength(const QByteArray& buffer, const Extra** extra) const {
    *extra = nullptr;
    if (!factoryHandshake.isEmpty()) {
        // Compares as many bytes as both have. A buffer that agrees so far but is still shorter
        // has to wait, since the rest may complete the match.
        const qsizetype n = std::min<qsizetype>(buffer.size(), factoryHandshake.size());
        if (buffer.left(n) == factoryHandshake.left(n)) {
            if (buffer.size() < factoryHandshake.size()) return -1;
            return static_cast<int>(factoryHandshake.size());
        }
    }
    for (const Extra& e : extras_) {
        const qsizetype n = std::min<qsizetype>(buffer.size(), e.prefix.size());
        if (buffer.left(n) == e.prefix.left(n)) {
            if (buffer.size() < e.prefix.size()) return -1;
            *extra = &e;
            return e.length;
        }
    }
    // Returns 0 as soon as a byte differs. "PROX" is therefore no handshake, and FeedAt drops its
    // P and looks again from the R.
    auto fixedText = [&buffer](const QByteArray& text) {
        const qsizetype n = std::min<qsizetype>(buffer.size(), text.size());
        if (buffer.left(n) != text.left(n)) return 0;
        return buffer.size() < text.size() ? -1 : static_cast<int>(text.size());
    };
    switch (At(buffer, 0)) {
        case 0x50:
            return fixedText(QByteArrayLiteral("PROGRAM"));
        case 0x45:
            return fixedText(QByteArrayLiteral("END"));
        case 0x02:
            return 1;
        case 0x52:
            return 4;
        case 0x57:
            // The fourth byte holds the number of data bytes. The frame is the 4-byte head, the
            // data, a checksum and an end byte, so a count of 16 makes 22 bytes.
            if (buffer.size() < 4) return -1;
            return 4 + At(buffer, 3) + 2;
        default:
            return 0;
    }
}

// Feeds bytes that take no time on the line: with byteNs 0 they all arrive now.
std::vector<RadioSimulator::ReplyPart> RadioSimulator::Feed(const QByteArray& bytes) {
    return FeedAt(bytes, NowNs(), 0);
}

// Takes bytes whose first one starts on the line at sentNs and which take byteNs each. One call
// may complete several frames or none, and an unfinished frame stays in buffer_ for the next call.
// Within a frame the order is fixed: losses due, a held reply, the drop test, pace changes, the
// plain reply, the fault, the memory, the counters and last the due times.
std::vector<RadioSimulator::ReplyPart> RadioSimulator::FeedAt(const QByteArray& bytes,
                                                              int64_t sentNs, int64_t byteNs) {
    std::vector<ReplyPart> parts;
    // Once the cable is off, nothing reaches the radio.
    if (cableOffSinceNs_) return parts;
    // A radio with a time-out between bytes drops a frame not completed before a pause.
    if (!buffer_.isEmpty() && byteNs > 0 && dropPartialAfterNs > 0 && !bytes.isEmpty() &&
        sentNs + byteNs - lastArrivalNs_ > dropPartialAfterNs) {
        buffer_.clear();
        ++partialDropped_;
    }
    // This is when the last byte is fully in, and the next call measures its pause from here.
    if (!bytes.isEmpty()) lastArrivalNs_ = sentNs + bytes.size() * byteNs;

    // Byte i of the buffer as it stands now arrived at arrivalNs(i); bytes left over from an
    // earlier call count from the arrival of the first of them.
    const qsizetype before = buffer_.size();
    if (before == 0) bufferStartNs_ = sentNs + byteNs;
    // Counts the bytes removed from the head in this call. It has to grow with each removal from
    // buffer_, or arrivalNs would give the wrong moment for the frames behind.
    qsizetype consumed = 0;
    auto arrivalNs = [&](qsizetype i) {
        // With 3 bytes left from before and nothing consumed, byte 0 gives -3 and counts from
        // bufferStartNs_, while byte 3 gives 0 and arrives one byteNs after sentNs.
        const qsizetype inChunk = consumed + i - before;
        return inChunk < 0 ? bufferStartNs_ : sentNs + (inChunk + 1) * byteNs;
    };
    buffer_.append(bytes);
    while (!buffer_.isEmpty()) {
        const Extra* extra = nullptr;
        const int length = FrameLength(buffer_, &extra);
        if (length < 0 || buffer_.size() < length) break;  // wait for more bytes
        if (length == 0) {
            // A byte that starts no frame: the radio drops it.
            frames_.push_back({FrameKind::Garbage, -1, buffer_.left(1)});
            // One byte is dropped at a time, so a valid frame right behind a garbage byte is still
            // found.
            buffer_.remove(0, 1);
            ++consumed;
            continue;
        }
        const int64_t firstNs = arrivalNs(0);
        const int64_t endNs = arrivalNs(length - 1);
        // A loss due by now comes before the radio takes the frame.
        ApplyLossesDue(endNs);
        if (!heldReply_.isEmpty()) {
            // The line lets go of the reply it held as soon as the next frame comes.
            ReplyPart held{std::exchange(heldReply_, {}), 0};
            // The held reply cannot overtake what the line still carries, so it waits for
            // lineUntilNs_ if that is later than the first byte of the new frame.
            held.dueNs = std::max(firstNs, lineUntilNs_);
            lineUntilNs_ = held.dueNs;
            parts.push_back(held);
        }
        if (dropWhileAnswering && firstNs < busyUntilNs_) {
            // Still answering: the radio loses the whole frame.
            buffer_.remove(0, length);
            consumed += length;
            // A dropped frame is counted here and nowhere else. It is not logged, gets no fault
            // and moves no rule or pace change forward.
            ++dropped_;
            continue;
        }
        Frame frame{FrameKind::Garbage, -1, buffer_.left(length)};
        buffer_.remove(0, length);
        consumed += length;
        // A change of pace whose frame has come applies from this frame on.
        while (!paceChanges_.empty()) {
            const PaceChange& change = paceChanges_.front();
            // The counters go up at the end of a frame, so they hold the frames finished before
            // this one. A change tied to a write waits until that write has been handled.
            if (change.framesTaken < change.afterFrames ||
                (change.afterWriteOf != -1 && !change.sawWrite))
                break;
            pace = change.next;
            // The reference points at the element erased here, so its pace has to be copied first.
            paceChanges_.erase(paceChanges_.begin());
        }
        QByteArray reply;
        bool store = true;
        // Respond may open or close the session. Answer puts these values back when a fault means
        // that the radio never took the frame.
        sessionBefore_ = inSession_;
        factorySessionBefore_ = factorySession_;
        frameStartNs_ = firstNs;
        frameEndNs_ = endNs;
        // The factory handshake is tested by its whole text before the switch on the first byte,
        // since its first byte may be one that the switch knows.
        if (extra == nullptr && !factoryHandshake.isEmpty() && frame.bytes == factoryHandshake) {
            frame.kind = FrameKind::Factory;
            frames_.push_back(frame);
            reply = Respond(frame, &store);
        } else if (extra != nullptr) {
            frame.kind = FrameKind::Extra;
            frames_.push_back(frame);
            // The handler's reply stands in for Respond's. No session is asked for, but Answer can
            // still apply a fault to it.
            reply = extra->handler(frame.bytes);
        } else {
            switch (At(frame.bytes, 0)) {
                case 0x50:
                    frame.kind = FrameKind::Handshake;
                    break;
                case 0x45:
                    frame.kind = FrameKind::End;
                    break;
                case 0x02:
                    frame.kind = FrameKind::Ident;
                    break;
                case 0x52:
                case 0x57:
                    frame.kind = At(frame.bytes, 0) == 0x52 ? FrameKind::Read : FrameKind::Write;
                    // The high byte comes first: 01h 20h is 1 * 256 + 32 = 288, which is 0120h.
                    frame.address = At(frame.bytes, 1) * 256 + At(frame.bytes, 2);
                    break;
                default:
                    break;
            }
            frames_.push_back(frame);
            reply = Respond(frame, &store);
        }
        std::vector<ReplyPart> answer = Answer(frame, reply, &store, pace.For(frame.kind));
        // Answer may have just taken the cable off. Parts of earlier frames in this call are still
        // returned, since they were sent before that, and the frame stays in the log.
        if (cableOffSinceNs_) {
            // The frame never arrived, nor will anything after it.
            buffer_.clear();
            return parts;
        }
        if (frame.kind == FrameKind::Write && store) {
            // The radio takes the data of a good write frame it acknowledges, through its write
            // cache.
            const int n = At(frame.bytes, 3);
            // Keeps the bytes as they were before the write, so that a later loss can put them
            // back.
            CachedWrite cached{frame.address, {}};
            for (int i = 0; i < n; ++i) {
                const int a = frame.address + i;
                // The address is made of two bytes and cannot be negative, so what is skipped here
                // lies past the end of the memory. The kept bytes therefore still match the
                // addresses from frame.address upwards without a gap.
                if (a < 0 || a >= kSimMemorySize) continue;
                cached.before.append(static_cast<char>(memory[a]));
                memory[a] = At(frame.bytes, 4 + i);
            }
            // A handshake empties writeCache_ but not acknowledged_. A Reset fault can therefore
            // undo writes of the current session, while a loss reaches further back.
            writeCache_.push_back(cached);
            acknowledged_.push_back(cached);
        }
        // Counted after the frame has been answered, so a rule that waits for a write takes effect
        // with the frame after it. A refused or lost write counts as well, because kind and
        // address are all that is compared.
        for (ScriptedFault& scripted : faults_) {
            ++scripted.framesTaken;
            if (frame.kind == FrameKind::Write && frame.address == scripted.rule.afterWriteOf)
                ++scripted.writesSeen;
        }
        for (PaceChange& change : paceChanges_) {
            ++change.framesTaken;
            if (frame.kind == FrameKind::Write && frame.address == change.afterWriteOf)
                change.sawWrite = true;
        }
        // The reply goes out once the frame is in and the reply before it has gone out, each
        // part after its delay and after the part before it, and takes its own time on the
        // line; the radio is busy until then. A part the line holds back goes out at once but
        // reaches the program only after its delay, and what follows it on the line after it.
        const int64_t startNs = std::max(endNs, busyUntilNs_);
        int64_t radioNs = startNs;
        int64_t lineNs = std::max(startNs, lineUntilNs_);
        for (ReplyPart& part : answer) {
            const int64_t delayNs = int64_t{part.afterMs} * 1000000;
            const int64_t sizeNs = part.bytes.size() * byteNs;
            int64_t sentNs =
                std::max(radioNs, part.heldByLine ? startNs : startNs + delayNs) + sizeNs;
            // Keeps at least one character time between the two parts even when the line is fed
            // with byteNs 0 and sizes take no time.
            if (part.paced) sentNs = std::max(sentNs, radioNs + kByteNs);
            int64_t dueNs = std::max(sentNs, lineNs);
            if (part.heldByLine) dueNs = std::max(dueNs, startNs + delayNs + sizeNs);
            part.dueNs = dueNs;
            radioNs = sentNs;
            lineNs = dueNs;
        }
        busyUntilNs_ = std::max(busyUntilNs_, radioNs);
        lineUntilNs_ = std::max(lineUntilNs_, lineNs);
        // Remembers when the whole answer is through the line, for FramesAheadAt. A frame that got
        // no answer is not remembered.
        if (!answer.empty()) answering_.push_back({frame.bytes, lineNs});
        parts.insert(parts.end(), answer.begin(), answer.end());
    }
    // What is left is the start of an unfinished frame. The next call needs the arrival of its
    // first byte, and sentNs will be another by then.
    if (!buffer_.isEmpty()) bufferStartNs_ = arrivalNs(0);
    return parts;
}

// Counts the different frames whose answers are still on their way at ns, as a measure of how far
// the program sends ahead. Repeats are left out: the frame about to be sent, and any frame that
// already had an answer. If A was answered once, A, B and C are pending and C is next, the result
// is 1, for B.
int RadioSimulator::FramesAheadAt(int64_t ns, const QByteArray& next) {
    // What was answered long ago says nothing of now.
    std::erase_if(answering_, [ns](const Answering& a) { return a.dueNs < ns - 60'000'000'000; });
    std::vector<QByteArray> answered, pending;
    for (const Answering& a : answering_) (a.dueNs <= ns ? answered : pending).push_back(a.bytes);
    std::vector<QByteArray> ahead;
    for (const QByteArray& bytes : pending)
        if (bytes != next && std::find(answered.begin(), answered.end(), bytes) == answered.end() &&
            std::find(ahead.begin(), ahead.end(), bytes) == ahead.end())
            ahead.push_back(bytes);
    return static_cast<int>(ahead.size());
}

// The radio's own reply to a frame, before any fault; `store` is cleared for a write frame
// the radio refuses.
QByteArray RadioSimulator::Respond(const Frame& frame, bool* store) {
    // The session state changes here, before a fault is chosen. A fault that only silences the
    // reply therefore leaves a handshake or END in force, and an empty result means that the radio
    // stays silent.
    switch (frame.kind) {
        case FrameKind::Handshake:
        case FrameKind::Factory:
            // A handshake is taken in any state: a factory write follows its test-data write
            // with "PROGRAM" at once.
            inSession_ = true;
            factorySession_ = frame.kind == FrameKind::Factory;
            testBytesRead_ = false;
            resetOutOfSession_ = false;
            writeCache_.clear();
            return QByteArrayLiteral("TO\x06");
        case FrameKind::End:
            inSession_ = false;
            factorySession_ = false;
            return QByteArray(1, 0x06);
        case FrameKind::Ident:
            if (!inSession_) return {};
            return IdentReply();
        case FrameKind::Read:
            if (!inSession_) return {};
            // Reading address 0 in a factory session is what later allows the test bytes to be
            // written without a violation.
            if (frame.address == 0 && factorySession_) testBytesRead_ = true;
            return ReadReply(frame.address);
        case FrameKind::Write: {
            *store = false;
            if (!inSession_) {
                // After a reset the radio does not listen, and the program cannot know it.
                if (!resetOutOfSession_)
                    violations_ << QStringLiteral("write frame outside a session at %1")
                                       .arg(Hex4(frame.address));
                return {};
            }
            // FrameLength has already made sure that the frame holds the head, n data bytes, the
            // checksum and the end byte, so the indices below stay inside it.
            const int n = At(frame.bytes, 3);
            const QByteArray& b = frame.bytes;
            if (At(b, b.size() - 1) != 0x06 || At(b, b.size() - 2) != ChecksumOf(b))
                return QByteArray(1, 0x0A);  // a damaged frame: ask for it again
            const int first = frame.address;
            // The address of the last byte, itself included: 16 bytes at 0000h end at 000Fh and
            // stay below the information area, while 16 bytes at 3D00h end at 3D0Fh, the last one
            // allowed.
            const int last = frame.address + n - 1;
            // Tests whether the write touches 0000h to 00FFh at all. A violation is only noted for
            // the test to look at: the radio still stores the data and acknowledges it, here and
            // in the checks below.
            if (first <= kInfoEnd && last >= 0) {
                if (last >= kInfoStart)
                    violations_
                        << QStringLiteral("write into the information area at %1").arg(Hex4(first));
                else if (!factorySession_ || !testBytesRead_)
                    violations_ << QStringLiteral(
                                       "write of the test bytes at %1 outside a factory session "
                                       "that has read them")
                                       .arg(Hex4(first));
            }
            if (last > kTransferEnd)
                violations_ << QStringLiteral("write past the end at %1").arg(Hex4(first));
            if (n != 16)
                violations_
                    << QStringLiteral("write frame of %1 bytes at %2").arg(n).arg(Hex4(first));
            *store = true;
            return QByteArray(1, 0x06);
        }
        case FrameKind::Extra:
        case FrameKind::Garbage:
        case FrameKind::Any:
            break;
    }
    return {};
}

// Turns the plain reply into the parts that are sent, with at most one fault per frame. Scripted
// rules come first and the chooser is asked when none of them fits. Clearing store makes FeedAt
// keep the memory as it was, whatever reply the program sees.
std::vector<RadioSimulator::ReplyPart> RadioSimulator::Answer(const Frame& frame,
                                                              const QByteArray& reply, bool* store,
                                                              int paceMs) {
    FaultRule* rule = nullptr;
    for (ScriptedFault& scripted : faults_) {
        FaultRule& r = scripted.rule;
        // A rule whose times has come down to 0 is spent. A negative value is never counted down,
        // so such a rule does not run out.
        if (r.times == 0 || (r.kind != frame.kind && r.kind != FrameKind::Any)) continue;
        if (r.address != -1 && r.address != frame.address) continue;
        // The write has to be seen at least once even if afterWriteTimes is 0.
        if (r.afterWriteOf != -1 && scripted.writesSeen < std::max(r.afterWriteTimes, 1)) continue;
        if (scripted.framesTaken < r.afterFrames) continue;
        rule = &r;
        break;
    }
    // Lives in the scope of the whole function because rule may point into it.
    std::optional<FaultRule> chosen;
    if (rule == nullptr && chooseFault) {
        chosen = chooseFault(frame);
        if (chosen) rule = &*chosen;
    }
    // The radio sends what it sends at its pace, `laterMs` later still.
    auto paced = [paceMs](const QByteArray& bytes, int laterMs = 0) {
        return ReplyPart{bytes, paceMs + laterMs};
    };
    if (rule == nullptr) {
        if (reply.isEmpty()) return {};
        return {paced(reply)};
    }
    if (rule->times > 0) --rule->times;
    // Logged even when the fault changes nothing for this kind of frame, such as OtherBlock on a
    // write.
    applied_.push_back({rule->fault, frame.kind, frame.address});

    switch (rule->fault) {
        case Fault::Silence:
            *store = false;
            return {};
        case Fault::Garbage:
            // As long as the real reply, and one byte where the radio would have stayed silent. A
            // good write is still stored, so the program sees rubbish for data that did arrive.
            return {paced(QByteArray(std::max<qsizetype>(reply.size(), 1), char(0x55)))};
        case Fault::Short:
            // A one-byte acknowledge cut by one byte is silence, although the write behind it is
            // stored.
            if (reply.size() <= 1) return {};
            return {paced(reply.left(reply.size() - 1))};
        case Fault::Long:
            return {paced(reply + QByteArray(1, char(0x06)))};
        case Fault::Split: {
            if (reply.size() < 2)
                return reply.isEmpty() ? std::vector<ReplyPart>{}
                                       : std::vector<ReplyPart>{paced(reply)};
            // At least two pieces and no more than there are bytes, so that no piece is empty.
            const qsizetype pieces =
                std::clamp<qsizetype>(rule->pieces, 2, std::max<qsizetype>(reply.size(), 2));
            const int gapMs = rule->gapMs > 0 ? rule->gapMs : kSplitGapMs;
            std::vector<ReplyPart> parts;
            qsizetype from = 0;
            for (qsizetype i = 0; i < pieces; ++i) {
                // The cut points are worked out from the whole size, so rounding does not add up.
                // 22 bytes in 3 pieces are cut at 7, 14 and 22, giving pieces of 7, 7 and 8 bytes.
                const qsizetype to = reply.size() * (i + 1) / pieces;
                parts.push_back(paced(reply.mid(from, std::max<qsizetype>(to - from, 0)),
                                      rule->splitAfterMs + static_cast<int>(i) * gapMs));
                from = to;
            }
            // One stall for the whole reply, starting once the program has its first piece.
            parts.front().stallMs = rule->stallMs;
            return parts;
        }
        case Fault::BadChecksum: {
            QByteArray bad = reply;
            // The last byte but one is the checksum of a read reply. In the handshake reply it is
            // the letter O, which becomes P, and a reply of one byte goes out unchanged.
            if (bad.size() >= 2)
                bad[bad.size() - 2] = static_cast<char>(At(bad, bad.size() - 2) + 1);
            return {paced(bad)};
        }
        case Fault::OtherBlock:
            if (frame.kind != FrameKind::Read) return {paced(reply)};
            // A well-formed reply for the block 16 bytes lower, whose checksum is right. What
            // gives it away is the address it carries.
            return {paced(ReadReply(frame.address - 16))};
        case Fault::ResendRequest:
            *store = false;
            if (frame.kind == FrameKind::End) {
                // END not taken: the radio stays in the session and wants the last frame.
                inSession_ = sessionBefore_;
                factorySession_ = factorySessionBefore_;
            }
            return {paced(QByteArray(1, 0x0A), rule->delayMs)};
        case Fault::Delay:
            if (reply.isEmpty()) return {};
            return {paced(reply, rule->delayMs)};
        case Fault::ReplyFor:
            if (frame.kind != FrameKind::Read) return {paced(reply)};
            return {paced(ReadReply(rule->replyAddress))};
        case Fault::DoubledAck: {
            QByteArray first = reply;
            // A doubled acknowledge to a write means here that the data was not stored, and even a
            // refusal is turned into 06h. Other replies go out whole, followed by their last byte
            // once more.
            if (frame.kind == FrameKind::Write) {
                *store = false;
                if (!first.isEmpty()) first = QByteArray(1, 0x06);
            }
            if (first.isEmpty()) return {};
            // The second byte follows the first; the line may hold it back.
            ReplyPart again{first.right(1), rule->gapMs > 0 ? paceMs + rule->gapMs : 0};
            again.paced = true;
            again.heldByLine = rule->gapMs > 0;
            return {paced(first), again};
        }
        case Fault::StrayAck: {
            QByteArray real = reply;
            // A refused write is answered 0Ah, and the stray 06h may reach the program before it.
            if (frame.kind == FrameKind::Write && rule->refuse) {
                *store = false;
                real = QByteArray(1, 0x0A);
            }
            // The stray comes from the line, not from a radio busy sending it: the radio's pace
            // does not hold it back.
            ReplyPart stray{QByteArray(1, 0x06), rule->strayMs};
            stray.heldByLine = true;
            std::vector<ReplyPart> parts{stray};
            if (rule->holdUntilNextFrame) {
                // Kept until FeedAt sees the next complete frame, so the program gets only the
                // stray byte for now.
                heldReply_ += real;
                return parts;
            }
            if (!real.isEmpty()) parts.push_back(paced(real, rule->delayMs));
            // FeedAt sends the parts in list order and never moves one ahead of another, so the
            // earlier one has to stand first. With a pace of 5 ms, no delay and a stray at 40 ms,
            // the real reply goes to the front. When there is no real reply, the list has one
            // element and the swap changes nothing.
            if (paceMs + rule->delayMs < rule->strayMs) std::swap(parts.front(), parts.back());
            return parts;
        }
        case Fault::Reset: {
            // The newest cached writes go first, so that a block written twice gets back what
            // it held before both.
            for (int i = 0; i < rule->lostBlocks && !writeCache_.empty(); ++i) UndoNewestWrite();
            if (rule->leaveSession) {
                // A power dip: the frame is lost with the session, and what the cache still
                // held had reached the memory.
                *store = false;
                inSession_ = false;
                factorySession_ = false;
                resetOutOfSession_ = true;
                writeCache_.clear();
                return {};
            }
            // A read is answered from what the radio holds after the reset.
            if (frame.kind == FrameKind::Read && !reply.isEmpty())
                return {paced(ReadReply(frame.address))};
            if (reply.isEmpty()) return {};
            return {paced(reply)};
        }
        // The program gets its usual acknowledge while the memory keeps its old bytes, so reading
        // the block back is what reveals it.
        case Fault::LostWrite:
            if (frame.kind == FrameKind::Write) *store = false;
            if (reply.isEmpty()) return {};
            return {paced(reply)};
        // From the first byte of this frame on FeedAt takes nothing more, and the session is as it
        // was before the frame.
        case Fault::CableOff:
            // Nothing of the frame reached the radio.
            *store = false;
            inSession_ = sessionBefore_;
            factorySession_ = factorySessionBefore_;
            cableOffSinceNs_ = frameStartNs_;
            return {};
        case Fault::DamagedByte: {
            if (reply.isEmpty()) return {};
            QByteArray damaged = reply;
            // An index outside the reply leaves it unchanged. Bits set in byteXor are flipped: 06h
            // with 01h becomes 07h.
            if (rule->byteAt >= 0 && rule->byteAt < damaged.size())
                damaged[rule->byteAt] =
                    static_cast<char>(At(damaged, rule->byteAt) ^ rule->byteXor);
            return {paced(damaged)};
        }
        case Fault::Loss: {
            if (rule->lossAfterMs > 0) {
                // Once the frame is taken: it is answered from what the radio holds now.
                const int64_t dueNs = frameEndNs_ + int64_t{rule->lossAfterMs} * 1000000;
                // Keeps the queue in order of time, which ApplyLossesDue relies on when it looks
                // at the front alone. Losses due at the same moment stay in the order they were
                // added.
                const auto at = std::upper_bound(
                    pendingLosses_.begin(), pendingLosses_.end(), dueNs,
                    [](int64_t ns, const PendingLoss& loss) { return ns < loss.dueNs; });
                pendingLosses_.insert(at, {dueNs, rule->lostBlocks, rule->leaveSession});
                // The owner of the line sets a timer for this moment, so the loss happens even if
                // no further frame comes.
                lossMoments_.push_back(dueNs);
                if (reply.isEmpty()) return {};
                return {paced(reply)};
            }
            // The frame, already recorded, is taken after the loss.
            Lose(rule->lostBlocks, rule->leaveSession, frameEndNs_, frames_.size() - 1);
            if (rule->leaveSession) {
                // The frame is lost with the session.
                *store = false;
                return {};
            }
            // A read is answered from what the radio holds after the loss.
            if (frame.kind == FrameKind::Read && !reply.isEmpty())
                return {paced(ReadReply(frame.address))};
            if (reply.isEmpty()) return {};
            return {paced(reply)};
        }
        // Sends the data of the block that was asked for under another address, with the checksum
        // made to fit. Unlike ReplyFor, it is the label that is wrong and not the data.
        case Fault::Mislabel: {
            if (frame.kind != FrameKind::Read || reply.size() < 22) return {paced(reply)};
            QByteArray labelled = reply;
            labelled[1] = static_cast<char>((rule->replyAddress >> 8) & 0xFF);
            labelled[2] = static_cast<char>(rule->replyAddress & 0xFF);
            labelled[20] = static_cast<char>(ChecksumOf(labelled));
            return {paced(labelled)};
        }
    }
    return {};
}

// Puts back what the newest acknowledged write replaced and returns false when none is left.
// Writes have to be undone from the newest back: if a block went from A to B to C, undoing the
// last write gives B and the one before it A. The other order would end with B.
bool RadioSimulator::UndoNewestWrite() {
    if (acknowledged_.empty()) return false;
    const CachedWrite& newest = acknowledged_.back();
    for (qsizetype k = 0; k < newest.before.size(); ++k)
        memory[static_cast<size_t>(newest.address + k)] = At(newest.before, k);
    acknowledged_.pop_back();
    // The write cache holds the newest of them, those since the handshake.
    if (!writeCache_.empty()) writeCache_.pop_back();
    return true;
}

// All frames logged so far count as taken before this loss, unlike a loss set off by a frame in
// Answer, where that frame comes after it.
void RadioSimulator::LoseLastAcknowledged(int blocks, bool leaveSession, int64_t atNs) {
    Lose(blocks, leaveSession, atNs, frames_.size());
}

void RadioSimulator::Lose(int blocks, bool leaveSession, int64_t atNs, size_t framesBefore) {
    // The record starts with 0 blocks lost. beforeLoss sees it like that, with memory and session
    // still untouched, and the real number is counted below. It stays under blocks when fewer
    // writes are left to undo.
    LossRecord loss{atNs, blocks, 0, leaveSession, framesBefore};
    if (beforeLoss) beforeLoss(loss);
    for (int i = 0; i < blocks; ++i)
        if (UndoNewestWrite()) ++loss.lost;
    if (leaveSession) {
        // What the write cache held beyond the loss had reached the memory.
        inSession_ = false;
        factorySession_ = false;
        resetOutOfSession_ = true;
        writeCache_.clear();
    }
    losses_.push_back(loss);
}

// Hands each moment out once, so that a loss does not get a second timer.
std::vector<int64_t> RadioSimulator::TakeLossMoments() { return std::exchange(lossMoments_, {}); }

// Called both when a frame arrives and from a timer. Whichever comes first applies the loss and
// the other finds nothing due. The entry leaves the queue before it is applied, so a call made
// from inside beforeLoss cannot apply it again.
void RadioSimulator::ApplyLossesDue(int64_t nowNs) {
    while (!pendingLosses_.empty() && pendingLosses_.front().dueNs <= nowNs) {
        const PendingLoss loss = pendingLosses_.front();
        pendingLosses_.erase(pendingLosses_.begin());
        LoseLastAcknowledged(loss.blocks, loss.leaveSession, loss.dueNs);
    }
}

// ---- Random faults ---------------------------------------------------------------------

RadioSimulator::FaultChooser RandomFaults(uint32_t seed, const RandomFaultMix& mix) {
    // Held by a shared pointer so that copies of the chooser go on with one sequence of numbers
    // instead of each repeating it. The same seed and the same frames give the same faults.
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator,
            mix](const RadioSimulator::Frame& frame) -> std::optional<RadioSimulator::FaultRule> {
        using Fault = RadioSimulator::Fault;
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // A single draw decides among all faults, each entry taking its own share of the range
        // from 0 to 1. With doubledAck 0.1 and late 0.2, a draw of 0.25 leaves 0.15 after the
        // first entry, which is under 0.2, so the reply comes late. If the shares add up to more
        // than 1, the last entries lose theirs.
        double draw = chance(*generator);
        auto between = [&](int low, int high) {
            // If the limits are the wrong way round, low is the result, as the distribution needs
            // low to be no greater than high.
            return std::uniform_int_distribution<int>(low, std::max(low, high))(*generator);
        };
        enum class Pick { Doubled, Late, Silence, Garbage, Resend, Split, Stray, StrayRefusal };
        const std::pair<double, Pick> table[] = {
            {mix.doubledAck, Pick::Doubled},   {mix.late, Pick::Late},
            {mix.silence, Pick::Silence},      {mix.garbage, Pick::Garbage},
            {mix.resendRequest, Pick::Resend}, {mix.splitReject, Pick::Split},
            {mix.strayAck, Pick::Stray},       {mix.strayRefusal, Pick::StrayRefusal}};
        for (const auto& [p, pick] : table) {
            if (draw >= p) {
                draw -= p;
                continue;
            }
            // Silence is already set, so its case below has nothing to do.
            RadioSimulator::FaultRule rule{frame.kind, -1, Fault::Silence};
            switch (pick) {
                case Pick::Doubled:
                    rule.fault = Fault::DoubledAck;
                    break;
                case Pick::Late:
                    rule.fault = Fault::Delay;
                    rule.delayMs = between(mix.lateMinMs, mix.lateMaxMs);
                    break;
                case Pick::Silence:
                    break;
                case Pick::Garbage:
                    rule.fault = Fault::Garbage;
                    break;
                case Pick::Resend:
                    rule.fault = Fault::ResendRequest;
                    break;
                // Also a doubled acknowledge, but the line holds the second byte back for 20 to
                // 120 ms, so it can land among later frames.
                case Pick::Split:
                    rule.fault = Fault::DoubledAck;
                    rule.gapMs = between(20, 120);
                    break;
                case Pick::Stray:
                    rule.fault = Fault::StrayAck;
                    rule.strayMs = between(0, 90);
                    break;
                // The refusal changes writes alone. For other frames the real reply follows after
                // the delay, with the stray acknowledge beside it.
                case Pick::StrayRefusal:
                    rule.fault = Fault::StrayAck;
                    rule.refuse = true;
                    rule.delayMs = between(2, 5);
                    break;
            }
            return rule;
        }
        return std::nullopt;
    };
}

// The switch has no default, so a compiler can warn about a Fault without a name. The last return
// catches values outside the enum.
const char* FaultName(RadioSimulator::Fault fault) {
    using Fault = RadioSimulator::Fault;
    switch (fault) {
        case Fault::Silence:
            return "silence";
        case Fault::Garbage:
            return "garbage";
        case Fault::Short:
            return "short";
        case Fault::Long:
            return "long";
        case Fault::Split:
            return "split";
        case Fault::BadChecksum:
            return "bad checksum";
        case Fault::OtherBlock:
            return "other block";
        case Fault::ResendRequest:
            return "resend request";
        case Fault::Delay:
            return "late";
        case Fault::ReplyFor:
            return "reply for another address";
        case Fault::DoubledAck:
            return "doubled acknowledge";
        case Fault::StrayAck:
            return "stray acknowledge";
        case Fault::Reset:
            return "reset";
        case Fault::LostWrite:
            return "lost write";
        case Fault::CableOff:
            return "cable off";
        case Fault::DamagedByte:
            return "damaged byte";
        case Fault::Loss:
            return "loss";
        case Fault::Mislabel:
            return "reply labelled for another block";
    }
    return "?";
}

// Wraps another chooser so that the frame after a fault is left alone and a retry can succeed. The
// inner chooser is not asked about that frame, so its counters and random draws do not move. An
// inner chooser that faults each time it is asked hits frames 1, 3, 5 and so on.
RadioSimulator::FaultChooser FaultsStandAlone(RadioSimulator::FaultChooser inner) {
    auto lastFaulted = std::make_shared<bool>(false);
    return [inner = std::move(inner), lastFaulted](
               const RadioSimulator::Frame& frame) -> std::optional<RadioSimulator::FaultRule> {
        if (std::exchange(*lastFaulted, false)) return std::nullopt;
        std::optional<RadioSimulator::FaultRule> rule = inner(frame);
        *lastFaulted = rule.has_value();
        return rule;
    };
}

// Picks faults by count, and the first test that fits wins. With dropEvery 3 and garbageEvery 2,
// frames 2 and 4 get garbage, while 3 and 6 get silence, since the drop is tested first. The
// counters are shared between copies of the chooser.
RadioSimulator::FaultChooser FaultsByTurn(const PeriodicFaults& faults) {
    auto frames = std::make_shared<int>(0);
    auto writes = std::make_shared<int>(0);
    return [faults, frames, writes](
               const RadioSimulator::Frame& frame) -> std::optional<RadioSimulator::FaultRule> {
        using Fault = RadioSimulator::Fault;
        ++*frames;
        if (faults.dropEvery > 0 && *frames % faults.dropEvery == 0)
            return RadioSimulator::FaultRule{frame.kind, -1, Fault::Silence};
        if (faults.garbageEvery > 0 && *frames % faults.garbageEvery == 0)
            return RadioSimulator::FaultRule{frame.kind, -1, Fault::Garbage};
        if (frame.kind == RadioSimulator::FrameKind::Write) {
            // Writes already dropped or answered with garbage do not get this far, so resendEvery
            // counts the remaining ones.
            ++*writes;
            if (faults.resendEvery > 0 && *writes % faults.resendEvery == 0)
                return RadioSimulator::FaultRule{frame.kind, -1, Fault::ResendRequest};
        }
        if (faults.delayMs > 0) {
            RadioSimulator::FaultRule rule{frame.kind, -1, Fault::Delay};
            rule.delayMs = faults.delayMs;
            return rule;
        }
        return std::nullopt;
    };
}

// ---- SimulatedSerialPort ---------------------------------------------------------------

SimulatedSerialPort::SimulatedSerialPort(RadioSimulator* radio, QObject* parent)
    : SerialPort(parent), radio_(radio) {}

// A prepared failure comes before the check of the port number. Device name and speed are not
// used. On failure the message goes through error, so that pointer must be valid.
bool SimulatedSerialPort::OpenDevice(int port, const QString&, int, QString* error) {
    if (!openFailure_.isEmpty()) {
        SetOpenCause(openFailureCause_);
        *error = openFailure_;
        return false;
    }
    if (port <= 0) {
        *error = QStringLiteral("no serial port is chosen");
        return false;
    }
    open_ = true;
    ++openCount_;
    // Replies scheduled under an earlier opening carry the old number and Deliver drops them.
    ++generation_;
    // The ticks of the adapter's latency timer are counted from this moment, see FeedRadio.
    openedNs_ = Now();
    scheduled_.clear();
    return true;
}

int64_t SimulatedSerialPort::Now() const {
    return fakeClock_ != nullptr ? fakeClock_->NowNs() : NowNs();
}

// Counts reply bytes whose moment has come but which Deliver has not handed over yet, for example
// while the program is busy. Chatter and noise bytes are not scheduled this way and are not
// counted.
int SimulatedSerialPort::DevicePendingInput() const {
    const int64_t now = Now();
    qsizetype due = 0;
    for (const auto& [dueNs, size] : scheduled_)
        if (dueNs <= now) due += size;
    return static_cast<int>(due);
}

// Frames still on the wire are left there and reach the radio after closing. Replies scheduled
// before this are dropped.
void SimulatedSerialPort::CloseDevice() {
    open_ = false;
    ++generation_;
    scheduled_.clear();
}

// Emptying the wire is enough to stop the pending arrivals: their timers still run, but Arrive no
// longer finds the frame.
void SimulatedSerialPort::Unplug() {
    // What was still on its way goes with the adapter.
    wire_.clear();
    wireFreeNs_ = 0;
    if (open_) Failed(QStringLiteral("the adapter was removed"));
}

bool SimulatedSerialPort::WriteDevice(const QByteArray& bytes) {
    const int64_t sentNs = Now();
    if (timing_.firstWriteNs == 0) timing_.firstWriteNs = sentNs;
    // The time from the last delivery to this send is what the program itself took. Further frames
    // sent before another delivery do not count.
    if (awaitingSend_) {
        const int64_t spent = sentNs - lastDeliveryNs_;
        timing_.programNs += spent;
        timing_.maxFrameNs = std::max(timing_.maxFrameNs, spent);
        ++timing_.frames;
        awaitingSend_ = false;
    }
    // Asked before the radio gets the new frame. Sending the same bytes again is a retry and says
    // nothing of how far ahead the program is.
    if (written_.empty() || written_.back() != bytes)
        mostAhead_ = std::max(mostAhead_, radio_->FramesAheadAt(sentNs, bytes));
    written_.push_back(bytes);
    timing_.wireBytes += bytes.size();
    const int64_t byteNs = WireByteNs();
    // Without a time per byte the radio is fed inside this call, and onArrive runs before onWrite.
    // Otherwise onArrive comes later, when the last byte is through.
    if (byteNs == 0) {
        FeedRadio(bytes, sentNs, 0);
        if (onArrive) onArrive(bytes);
    } else {
        // The bytes leave after what was written before; the radio gets them as they arrive.
        wire_.push_back({++wireSerial_, bytes, sentNs, std::max(sentNs, wireFreeNs_), 0});
        wireFreeNs_ = wire_.back().startNs + bytes.size() * byteNs;
        ScheduleArrival(wire_.back());
    }
    if (onWrite) onWrite(bytes);
    return true;
}

// Tells how many bytes of a frame have started on the wire by ns. A byte under way counts whole,
// so the division rounds up: 2.5 byte times after the start three bytes have begun.
qsizetype SimulatedSerialPort::BegunBy(const WireFrame& f, int64_t ns) const {
    const int64_t byteNs = WireByteNs();
    if (ns <= f.startNs || byteNs == 0) return byteNs == 0 ? f.bytes.size() : 0;
    return std::min<qsizetype>(f.bytes.size(), (ns - f.startNs + byteNs - 1) / byteNs);
}

// The timer keeps the id and version and not the frame itself, because DiscardDeviceOutput may cut
// the frame while it is under way.
void SimulatedSerialPort::ScheduleArrival(const WireFrame& f) {
    const int64_t endNs = f.startNs + f.bytes.size() * WireByteNs();
    RunAt(endNs, [this, id = f.id, version = f.version] { Arrive(id, version); });
}

void SimulatedSerialPort::Arrive(uint64_t id, uint64_t version) {
    const auto it =
        std::find_if(wire_.begin(), wire_.end(), [id](const WireFrame& f) { return f.id == id; });
    // A timer set before a cut carries the old version and does nothing. The cut frame has a timer
    // of its own.
    if (it == wire_.end() || it->version != version) return;
    // Copied and taken off the wire first, because feeding the radio can lead to callbacks that
    // write again and change wire_.
    const WireFrame f = *it;
    wire_.erase(it);
    FeedRadio(f.bytes, f.startNs, WireByteNs());
    if (onArrive) onArrive(f.bytes);
}

// Bytes that have begun or already sit in the adapter no longer count as queued. With 22 bytes not
// begun and an adapterBytes_ of 16, 6 are reported.
int SimulatedSerialPort::DeviceOutputQueued() const {
    const int64_t now = Now();
    qsizetype waiting = 0;
    for (const WireFrame& f : wire_) waiting += f.bytes.size() - BegunBy(f, now);
    return static_cast<int>(std::max<qsizetype>(waiting - adapterBytes_, 0));
}

// Throws away what has not reached the adapter. Begun bytes go on, and so do up to adapterBytes_
// more, shared out from the first frame on. With 5 of 22 bytes begun and room for 4, 9 bytes are
// kept and the radio receives a broken frame.
void SimulatedSerialPort::DiscardDeviceOutput() {
    const int64_t now = Now();
    const int64_t byteNs = WireByteNs();
    qsizetype adapter = adapterBytes_;
    int64_t lineEndNs = now;
    std::vector<WireFrame> kept;
    for (WireFrame f : wire_) {
        const qsizetype begun = BegunBy(f, now);
        const qsizetype keep = std::min(f.bytes.size(), begun + adapter);
        adapter -= keep - begun;
        if (keep < f.bytes.size()) {
            ++framesCut_;
            f.bytes.truncate(keep);
            // Makes the timer for the full length stale, as the shorter frame ends earlier.
            ++f.version;
        }
        if (keep == 0) continue;
        // Bytes not begun follow what is left before them at once.
        if (begun == 0) f.startNs = std::max(f.writtenNs, lineEndNs);
        lineEndNs = f.startNs + f.bytes.size() * byteNs;
        kept.push_back(f);
    }
    wire_ = kept;
    wireFreeNs_ = std::max(lineEndNs, now);
    // A frame that was never cut keeps its first timer. If a frame gets a second timer for the
    // same version, the first to run removes the frame and the other finds nothing.
    for (const WireFrame& f : wire_)
        if (f.version > 0) ScheduleArrival(f);
}

void SimulatedSerialPort::FeedRadio(const QByteArray& bytes, int64_t startNs, int64_t byteNs) {
    // Noted now so that Deliver can tell whether the line was closed or opened again before the
    // reply is due.
    const uint64_t generation = generation_;
    std::vector<RadioSimulator::ReplyPart> parts = radio_->FeedAt(bytes, startNs, byteNs);
    if (byteByByte_) parts = OneByteEach(parts);
    // A loss the radio put off comes at its moment, whatever the line does meanwhile.
    for (const int64_t dueNs : radio_->TakeLossMoments())
        RunAt(dueNs, [this, dueNs] { radio_->ApplyLossesDue(dueNs); });
    // The flag keeps a second chain of chatter from starting while one is running. The first byte
    // comes one period after the cable went off.
    if (!chattering_ && radio_->CableOffSinceNs()) {
        chattering_ = true;
        ChatterAt(*radio_->CableOffSinceNs() + radio_->chatter.everyNs, ++chatterSerial_);
    }
    for (const RadioSimulator::ReplyPart& part : parts) {
        timing_.wireBytes += part.bytes.size();
        // The moment is rounded up to a tick counted from the opening. With handOverNs_ at 16 ms,
        // a part due 17 ms after the opening is handed over at 32 ms, and one due at exactly 16 ms
        // stays there.
        int64_t dueNs = part.dueNs;
        // An adapter hands over on the next tick of its latency timer.
        if (handOverNs_ > 0)
            dueNs = openedNs_ + ((dueNs - openedNs_ + handOverNs_ - 1) / handOverNs_) * handOverNs_;
        // Deliver looks this entry up by the same moment and size, so both have to use the rounded
        // time.
        scheduled_.emplace_back(dueNs, part.bytes.size());
        if (fakeClock_ != nullptr) {
            fakeClock_->At(dueNs, [this, b = part.bytes, generation, dueNs, stall = part.stallMs] {
                // The program stalls once it has got the part: what comes meanwhile waits.
                if (Deliver(b, generation, dueNs) && stall > 0)
                    fakeClock_->StallUntil(fakeClock_->NowNs() + int64_t{stall} * 1000000);
            });
            continue;
        }
        // The timer wakes a little early and Deliver waits for the exact moment.
        const int waitMs = static_cast<int>(std::max<int64_t>((dueNs - NowNs()) / 1000000 - 1, 0));
        QTimer::singleShot(
            waitMs, Qt::PreciseTimer, this,
            [this, b = part.bytes, generation, dueNs] { Deliver(b, generation, dueNs); });
    }
}

// ---- Answers judged against the frames that went out ----

std::vector<RadioSimulator::ReplyPart> SimulatedSerialPort::OneByteEach(
    const std::vector<RadioSimulator::ReplyPart>& parts) {
    // Splits each part into single bytes, counting back from the moment the whole part is due.
    // Three bytes due at 31 ms with 1 ms each arrive at 29, 30 and 31, or later if the last byte
    // of an earlier part leaves no room.
    std::vector<RadioSimulator::ReplyPart> bytes;
    for (const RadioSimulator::ReplyPart& part : parts) {
        const qsizetype n = part.bytes.size();
        for (qsizetype k = 0; k < n; ++k) {
            RadioSimulator::ReplyPart byte = part;
            byte.bytes = part.bytes.mid(k, 1);
            // Each byte one character after the one before it on the line: a byte the line
            // held back holds back what follows it.
            byte.dueNs = std::max<int64_t>(part.dueNs - (n - 1 - k) * WireByteNs(),
                                           lastByteDueNs_ + WireByteNs());
            // The stall belongs to the part as a whole, and repeating it for each byte would
            // multiply it.
            byte.stallMs = k == 0 ? part.stallMs : 0;
            lastByteDueNs_ = byte.dueNs;
            bytes.push_back(byte);
        }
    }
    return bytes;
}

// Hands a reply to the program and returns false if the line was closed in the meantime, in which
// case FeedRadio starts no stall. On the real clock it spins until the exact moment, which blocks
// the event loop for the short rest of the wait.
bool SimulatedSerialPort::Deliver(const QByteArray& bytes, uint64_t generation, int64_t dueNs) {
    if (fakeClock_ == nullptr) {
        while (NowNs() < dueNs) {
        }
    }
    if (!open_ || generation != generation_) return false;  // the line was closed meanwhile
    const auto it =
        std::find(scheduled_.begin(), scheduled_.end(), std::make_pair(dueNs, bytes.size()));
    if (it != scheduled_.end()) scheduled_.erase(it);
    // Set before Received, because the program may answer from inside that call and WriteDevice
    // then reads both values.
    lastDeliveryNs_ = Now();
    awaitingSend_ = true;
    if (onDeliver) onDeliver(bytes);
    Received(bytes);
    return true;
}

// Runs an action at its moment on whichever clock is in use. The fake clock knows nothing of this
// object's lifetime, so the weak pointer is checked before the action touches a port that may be
// gone.
void SimulatedSerialPort::RunAt(int64_t dueNs, std::function<void()> action) {
    const std::weak_ptr<int> alive = alive_;
    auto guarded = [alive, action = std::move(action)] {
        if (!alive.expired()) action();
    };
    if (fakeClock_ != nullptr) {
        fakeClock_->At(dueNs, guarded);
        return;
    }
    // Rounded down to whole milliseconds, so the action may run slightly early. The actions for
    // losses, arrivals, chatter and noise therefore work with the moments planned for them and not
    // with the clock.
    const int waitMs = static_cast<int>(std::max<int64_t>((dueNs - NowNs()) / 1000000, 0));
    QTimer::singleShot(waitMs, Qt::PreciseTimer, this, guarded);
}

void SimulatedSerialPort::ChatterAt(int64_t dueNs, uint64_t serial) {
    RunAt(dueNs, [this, dueNs, serial] {
        // Starting a new chain raises the serial number, and the old chain ends at its next turn.
        if (serial != chatterSerial_) return;
        if (!radio_->CableOffSinceNs()) {
            chattering_ = false;  // the cable is back
            return;
        }
        const char byte = radio_->ChatterByte(chatterBytes_++);
        // Goes straight to the program without Deliver, so chatter does not enter the timing
        // figures. The byte number moves on even while the port is closed.
        if (open_) Received(QByteArray(1, byte));
        // Counted from the planned moment, so late timers do not slow the rate. The floor of 0.1
        // ms keeps a period of 0 from repeating without time moving on.
        ChatterAt(dueNs + std::max<int64_t>(radio_->chatter.everyNs, 100000), serial);
    });
}

// Starting again replaces the noise already running through the new serial number. A negative
// firstNs means one period from now. The place in the pattern is not reset, so new noise goes on
// from the count of bytes sent so far.
void SimulatedSerialPort::StartNoise(int64_t everyNs, const QByteArray& bytes, int64_t firstNs) {
    noiseEveryNs_ = std::max<int64_t>(everyNs, 100000);
    noise_ = bytes.isEmpty() ? QByteArray(1, char(0xFF)) : bytes;
    NoiseAt(firstNs >= 0 ? firstNs : Now() + noiseEveryNs_, ++noiseSerial_);
}

void SimulatedSerialPort::NoiseAt(int64_t dueNs, uint64_t serial) {
    RunAt(dueNs, [this, dueNs, serial] {
        if (serial != noiseSerial_) return;
        const char byte = noise_.at(static_cast<qsizetype>(noiseBytes_ % noise_.size()));
        ++noiseBytes_;
        if (open_) Received(QByteArray(1, byte));
        NoiseAt(dueNs + noiseEveryNs_, serial);
    });
}

// ---- PtyRadio --------------------------------------------------------------------------

PtyRadio::PtyRadio(RadioSimulator* radio, QObject* parent) : QObject(parent), radio_(radio) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the process. If
    // a step up to the slave's name fails, error_ says why, master_ is -1 and there is no
    // notifier.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error_ = QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error_ =
            QStringLiteral("grantpt/unlockpt: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ::close(master_);
        master_ = -1;
        return;
    }
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0) {
        error_ = QStringLiteral("ptsname: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        ::close(master_);
        master_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // Held open for the life of the object, so the master does not see a hang-up whenever the
    // program closes its own end.
    slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slaveKeep_ >= 0) {
        // Raw at once: the frames hold 0Ah and 0Dh, which a cooked line would change.
        termios t{};
        if (tcgetattr(slaveKeep_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(slaveKeep_, TCSANOW, &t);
        }
    }
    // OnReadable reads until nothing is left, and on a blocking descriptor its last read would
    // hang.
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyRadio::OnReadable);
}

PtyRadio::~PtyRadio() {
    // The notifier is switched off before its descriptor is closed, so that it does not watch a
    // closed or reused number.
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    if (slaveKeep_ >= 0) ::close(slaveKeep_);
    if (master_ >= 0) ::close(master_);
}

// Closing both ends lets the program see the line go away, as with a pulled adapter.
void PtyRadio::HangUp() {
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    if (slaveKeep_ >= 0) ::close(slaveKeep_);
    if (master_ >= 0) ::close(master_);
    // With -1 the destructor does not close the descriptors a second time, and replies still
    // waiting in SendAt are not written.
    slaveKeep_ = -1;
    master_ = -1;
}

// Reads the settings through the slave descriptor kept here. They belong to the terminal and not
// to one descriptor, so this shows what the program has set. The form is "9600,N,8,1", followed by
// any flow control. A speed not in the list gives 0, and without a slave the text is empty.
QString PtyRadio::SlaveLineSettings() const {
    termios t{};
    if (slaveKeep_ < 0 || tcgetattr(slaveKeep_, &t) != 0) return {};
    int baud = 0;
    switch (cfgetospeed(&t)) {
        case B1200:
            baud = 1200;
            break;
        case B2400:
            baud = 2400;
            break;
        case B4800:
            baud = 4800;
            break;
        case B9600:
            baud = 9600;
            break;
        case B19200:
            baud = 19200;
            break;
        case B38400:
            baud = 38400;
            break;
        case B115200:
            baud = 115200;
            break;
        default:
            break;
    }
    // PARODD has a meaning only while PARENB is set, so that flag is tested first.
    const char parity = (t.c_cflag & PARENB) == 0 ? 'N' : (t.c_cflag & PARODD) != 0 ? 'O' : 'E';
    int bits = 8;
    switch (t.c_cflag & CSIZE) {
        case CS5:
            bits = 5;
            break;
        case CS6:
            bits = 6;
            break;
        case CS7:
            bits = 7;
            break;
        default:
            break;
    }
    QString text = QStringLiteral("%1,%2,%3,%4")
                       .arg(baud)
                       .arg(QLatin1Char(parity))
                       .arg(bits)
                       .arg((t.c_cflag & CSTOPB) != 0 ? 2 : 1);
    if ((t.c_cflag & CRTSCTS) != 0) text += QStringLiteral(",RTS/CTS");
    if ((t.c_iflag & (IXON | IXOFF)) != 0) text += QStringLiteral(",XON/XOFF");
    return text;
}

void PtyRadio::OnReadable() {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // Ends the loop both when nothing is left to read and on an error.
        if (n <= 0) break;
        // Bytes from one read are timed as if the first one started on the line now, since the
        // pseudo-terminal does not tell when each was sent.
        const std::vector<RadioSimulator::ReplyPart> parts =
            radio_->FeedAt(QByteArray(buffer, static_cast<qsizetype>(n)), NowNs(), byteNs_);
        for (const RadioSimulator::ReplyPart& part : parts) SendAt(part.bytes, part.dueNs);
        for (const int64_t dueNs : radio_->TakeLossMoments()) {
            const int waitMs = static_cast<int>(std::max<int64_t>((dueNs - NowNs()) / 1000000, 0));
            QTimer::singleShot(waitMs, Qt::PreciseTimer, this,
                               [this, dueNs] { radio_->ApplyLossesDue(dueNs); });
        }
    }
}

// Sends at once what is already due and otherwise waits with a timer, whose context object drops
// it when this object is destroyed.
void PtyRadio::SendAt(const QByteArray& bytes, int64_t dueNs) {
    const int64_t waitNs = dueNs - NowNs();
    if (waitNs <= 0) {
        Send(bytes);
        return;
    }
    // The timer wakes a little early; the exact moment is waited for.
    const int waitMs = static_cast<int>(std::max<int64_t>(waitNs / 1000000 - 1, 0));
    QTimer::singleShot(waitMs, Qt::PreciseTimer, this, [this, bytes, dueNs] {
        while (NowNs() < dueNs) {
        }
        // HangUp may have closed the line while the timer was running.
        if (master_ >= 0) Send(bytes);
    });
}

// A write may take only some of the bytes, so the rest is tried again. The descriptor does not
// block, and a full buffer is retried in a loop until the program reads. Another error ends the
// loop and drops what is left.
void PtyRadio::Send(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            break;
        }
        done += n;
    }
}

// ---- SerialPortsOverride ---------------------------------------------------------------

SerialPortsOverride::SerialPortsOverride(int port, const QString& path)
    : SerialPortsOverride(QStringLiteral("COM%1=%2").arg(port).arg(path)) {}

// Keeps the old value before overwriting it. The second member is needed because qgetenv gives an
// empty result both for an unset variable and for an empty one. From the other constructor, port 3
// with path /dev/pts/5 arrives here as "COM3=/dev/pts/5".
SerialPortsOverride::SerialPortsOverride(const QString& value)
    : previous_(qgetenv("MERIDANT_SERIAL_PORTS")),
      hadPrevious_(qEnvironmentVariableIsSet("MERIDANT_SERIAL_PORTS")) {
    qputenv("MERIDANT_SERIAL_PORTS", value.toLocal8Bit());
}

// The environment belongs to the whole process, so nested overrides have to end in reverse order.
// Otherwise an inner one would put back a value that the outer one had already removed.
SerialPortsOverride::~SerialPortsOverride() {
    if (hadPrevious_)
        qputenv("MERIDANT_SERIAL_PORTS", previous_);
    else
        qunsetenv("MERIDANT_SERIAL_PORTS");
}

}  // namespace meridant::test
