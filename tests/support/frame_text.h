#pragma once
// Frames the program sent, named as the radio simulator's transcript names them, for tests and
// benchmarks that follow a write frame by frame.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace meridant::test {

// "00A0": an address in four upper-case hexadecimal digits.
inline QString Hex4(int value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// "PROGRAM", "ID", "R 0040", "W 0100", "END", "FACTORY"; anything else "? " and its bytes.
inline QString FrameText(const QByteArray& frame) {
    if (frame == "PROGRAM") return QStringLiteral("PROGRAM");
    if (frame == "END") return QStringLiteral("END");
    if (frame == QByteArray(1, 0x02)) return QStringLiteral("ID");
    if (frame.size() >= 4 && (frame.at(0) == 'R' || frame.at(0) == 'W')) {
        const int address =
            static_cast<uint8_t>(frame.at(1)) * 256 + static_cast<uint8_t>(frame.at(2));
        return QString(QLatin1Char(frame.at(0))) + QLatin1Char(' ') + Hex4(address);
    }
    if (frame.size() == 7) return QStringLiteral("FACTORY");
    return QStringLiteral("? ") + QString::fromLatin1(frame.toHex());
}

}  // namespace meridant::test
