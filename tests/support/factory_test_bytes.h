#pragma once
// Test data of the factory test-data mode, as the tests of that mode make them: 16 bytes counting
// up from `first`, and the same as the bytes of a file.
#include <QByteArray>
#include <cstdint>

#include "model/data_files.h"

namespace meridant::test {

inline TestBytes CountingTestBytes(uint8_t first) {
    TestBytes bytes{};
    for (int i = 0; i < kTestDataSize; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
    return bytes;
}

inline QByteArray ToByteArray(const TestBytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), kTestDataSize);
}

}  // namespace meridant::test
