#pragma once

#include "model/MissingSampleReloader.h"

class Context;

/** The Context's slot list as MissingSampleReloader sees it. Each look-up
    holds the slot lock, since the loader may add or remove slots meanwhile.
    Any thread but the audio thread.
*/
class ContextSlotTable final : public MissingSampleReloader::SlotTable
{
public:
    /** context must outlive this. */
    explicit ContextSlotTable (Context& context);

    [[nodiscard]] bool hasSlot (int id) const override;

private:
    Context& context;

    JUCE_DECLARE_NON_COPYABLE (ContextSlotTable)
};
