// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Central directory records kept for the end of a run, back to back in large chunks: at a million
// members a record apiece would cost its own allocation, and one growing array twice its size while it
// grows.
#include <cstddef>
#include <functional>
#include <vector>

class CentralRecords {
public:
    // Keeps a copy of the record; its place for At().
    size_t Add(const std::vector<unsigned char>& record);
    const unsigned char* At(size_t place) const;
    // Every record in the order added.
    void ForEach(const std::function<void(const unsigned char*, size_t)>& each) const;

private:
    std::vector<std::vector<unsigned char>> chunks_;
};
