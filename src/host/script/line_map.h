// Free of Windows headers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrix {

// Leads from a line of a program that was assembled from several files back to the file and line it came from.
class LineMap {
public:
    struct Place {
        std::string file;
        uint32_t line;
    };

    // From this line of the program on (counted from 0, and never less than the last), the text is that of `place`.
    void Add(uint32_t program_line, Place place) { runs_.push_back({program_line, std::move(place)}); }

    std::optional<Place> Find(uint32_t program_line) const {
        const auto next = std::ranges::upper_bound(runs_, program_line, {}, &Run::program_line);
        if (next == runs_.begin()) return std::nullopt;
        const Run& run = *std::prev(next);
        return Place{run.place.file, run.place.line + (program_line - run.program_line)};
    }

private:
    struct Run {
        uint32_t program_line;
        Place place;
    };

    std::vector<Run> runs_;
};

}  // namespace tavrix
