/*
 * Steps through field values with an iterator it owns and logs what it does along the way. Callers
 * loop with hasNext(), read through current() or currentWert(), then call next(). The position
 * lives in the wrapped iterator, so nothing here has to be kept in step with it.
 */
#include "rules-runtime/eval/FeldWerteIteratorWrapper.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace kavrelrules_54_0 {

namespace {

std::string addressOf(const void* pointer) {
    std::ostringstream out;
    out << pointer;
    return out.str();
}

}  // namespace

FeldWerteIteratorWrapper::FeldWerteIteratorWrapper(ILogger* logger, IDatenIterator* iterator)
    : logger_(logger), iterator_(iterator) {
    // The level is asked first, so no message text is built when information lines are off.
    if (infoWanted()) logger_->info("Neuer FeldWerteIteratorWrapper fuer iterator @" + addressOf(iterator));
}

FeldWerteIteratorWrapper::~FeldWerteIteratorWrapper() = default;

const IIdentifier& FeldWerteIteratorWrapper::current() const {
    if (hasNext()) {
        const IIdentifier& id = iterator_->getIdentifier();
        if (infoWanted()) {
            logger_->info("Aktuelles Element des FeldWerteIterators @" + addressOf(iterator_.get()) + " liefert <" +
                          addressOf(&id) + ">.");
        }
        return id;
    }
    const std::string message = "Es wird versucht das aktuelle Element fuer den FeldWerteIterator @" +
                                addressOf(iterator_.get()) + " abzufragen, aber dieser iterator ist nicht gueltig.";
    if (logger_ != nullptr && logger_->isErrorEnabled()) logger_->error(message);
    throw std::runtime_error(message);
}

void FeldWerteIteratorWrapper::next() {
    if (infoWanted()) logger_->info("FeldWerteIterator @" + addressOf(iterator_.get()) + " wird weitergeschaltet.");
    // A null iterator is skipped quietly; the end is not checked here, so callers ask hasNext()
    // first.
    if (iterator_ != nullptr) iterator_->next();
}

}  // namespace kavrelrules_54_0
