/*
 * Passes stream calls on to an owned stream and notes failures in the caller's flag, which can
 * still be read once this object has been deleted.
 */
#include "model/CheckedOutputStream.h"

CheckedOutputStream::CheckedOutputStream (std::unique_ptr<juce::OutputStream> stream, bool& failedFlag)
    : inner (std::move (stream)), failed (failedFlag)
{
}

CheckedOutputStream::~CheckedOutputStream()
{
    close();
}

void CheckedOutputStream::close()
{
    if (inner == nullptr)
        return;

    // Must come before the reset: the file's status can be read only while the stream exists.
    flush();
    inner.reset();
}

void CheckedOutputStream::flush()
{
    if (inner == nullptr)
        return;

    inner->flush();

    // flush() returns nothing, so a failed disk write shows only in the file stream's status.
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (inner.get()))
        if (file->getStatus().failed())
            failed = true;
}

bool CheckedOutputStream::setPosition (juce::int64 position)
{
    const auto ok = inner != nullptr && inner->setPosition (position);
    // The flag is only ever raised here: a later success does not clear an earlier failure.
    failed = failed || ! ok;
    return ok;
}

juce::int64 CheckedOutputStream::getPosition()
{
    return inner != nullptr ? inner->getPosition() : 0;
}

bool CheckedOutputStream::write (const void* data, size_t numBytes)
{
    const auto ok = inner != nullptr && inner->write (data, numBytes);
    failed = failed || ! ok;
    return ok;
}
