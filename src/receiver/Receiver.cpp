/*
 * Builds the receiver from its controls and hooks, and connects the Set buttons at construction.
 */
#include "receiver/Receiver.h"

#include <QDateTime>

#include <utility>

namespace receiver {

Receiver::Receiver(const ReceiverControls& controls, ReceiverHooks hooks)
    : m_controls(controls), m_hooks(std::move(hooks))
{
    ConnectReceiverCommands();
}

Receiver::~Receiver() = default;

} // namespace receiver
