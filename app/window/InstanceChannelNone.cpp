// Where the desktop offers the program no channel between its copies: each start is the first.
#include "SingleInstance.h"

namespace {

class NoChannel final : public InstanceChannel {
public:
    bool claim(std::function<void(StartCommand)>) override { return true; }
    bool send(StartCommand) override { return false; }
};

} // namespace

std::unique_ptr<InstanceChannel> CreateInstanceChannel() {
    return std::make_unique<NoChannel>();
}
