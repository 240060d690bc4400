/*
 * Builds the whole block as one string, so that a caller can write it in a single call.
 */
#include "MatchOutput.h"

namespace cli {

std::string MatchBlock(const std::vector<std::string>& set, const colour::SetHits& hits,
                       bool withTarget, const std::string* heading) {
    std::string block;
    if (heading != nullptr) {
        block += *heading + ":\n";
    }
    auto number = [&block](std::uint64_t n) { block.append(1, ' ').append(std::to_string(n)); };
    // The texts and their hits are paired by index, so hits.perText needs an entry for each text,
    // in the set's order.
    for (std::size_t i = 0; i < set.size(); ++i) {
        block.append(set[i]);
        number(hits.perText[i].inside);
        if (withTarget) {
            number(hits.perText[i].outside);
        }
        block += '\n';
    }
    block.append("all");
    number(hits.total.inside);
    if (withTarget) {
        number(hits.total.outside);
    }
    block += '\n';
    return block;
}

} // namespace cli
