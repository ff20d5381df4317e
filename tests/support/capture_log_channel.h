#pragma once

#include "platform/logger.h"

#include <memory>
#include <vector>

// A log channel that keeps every message it is handed, shared with the test that installed it.
class CaptureLogChannel : public TLogChannel {
public:
    explicit CaptureLogChannel(std::shared_ptr<std::vector<TLogMessage>> AMessages)
        : FMessages(std::move(AMessages)) {}
    void Deliver(const TLogMessage& AMessage) override { FMessages->push_back(AMessage); }

private:
    std::shared_ptr<std::vector<TLogMessage>> FMessages;
};
