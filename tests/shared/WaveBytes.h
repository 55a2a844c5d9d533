// The bytes of a small wave sound the players can play: 8-bit mono PCM at
// 8000 samples a second, its samples taken from the text given so that two
// sounds made from different texts differ.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvane::testing {

inline std::string WaveBytes(std::string_view samples = "sound") {
    auto little = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    const auto data = static_cast<std::uint32_t>(samples.size());
    std::string wave = "RIFF" + little(36 + data + (data & 1), 4) + "WAVE";
    wave += "fmt " + little(16, 4) + little(1, 2) + little(1, 2) + little(8000, 4) + little(8000, 4) + little(1, 2) +
            little(8, 2);
    wave += "data" + little(data, 4) + std::string(samples);
    if (data & 1) wave += '\0';
    return wave;
}

}  // namespace lorvane::testing
