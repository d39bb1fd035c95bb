#pragma once

// The walk of the formal check over every field value of a declaration: a
// wrapper that owns the data's iterator, writes a trace line for every step
// when the log sink wants information lines, and turns a read past the end
// into an error with a clear message.

#include "rules-runtime/values/RuntimeInterfaces.h"

#include <memory>

namespace kavrelrules_54_0 {

class FeldWerteIteratorWrapper {
public:
    // Takes the iterator over; the logger is borrowed and may be null.
    FeldWerteIteratorWrapper(ILogger* logger, IDatenIterator* iterator);
    FeldWerteIteratorWrapper(const FeldWerteIteratorWrapper&) = delete;
    FeldWerteIteratorWrapper& operator=(const FeldWerteIteratorWrapper&) = delete;
    virtual ~FeldWerteIteratorWrapper();

    bool hasNext() const { return iterator_ != nullptr && iterator_->hasNext(); }
    // The current field; std::runtime_error (logged at error when wanted)
    // when the iterator stands past the end.
    const IIdentifier& current() const;
    // The value text of the current field.
    std::string currentWert() const { return iterator_->getWert(); }
    void next();

private:
    bool infoWanted() const { return logger_ != nullptr && logger_->isInfoEnabled(); }

    ILogger* logger_;
    std::unique_ptr<IDatenIterator> iterator_;
};

}  // namespace kavrelrules_54_0
