#include "DialogHostRig.h"

#include "support/AudioHelpers.h"
#include "support/ScopedAvailableMemory.h"
#include "support/ScopedTempFolder.h"

#include "model/BoxType.h"
#include "model/Identifiers.h"
#include "model/LoadFailureReport.h"

#include <gtest/gtest.h>

namespace loadErrorDialogTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The "Error loading files" dialog after loads of boxes 1 onwards, as a
    person sees it: the lead that fits the reasons, then a line per box.
*/
TEST (LoadErrorDialog, AMemoryRefusalIsLedByTheMemoryItNeeds)
{
    // Two seconds at 8 kHz, resampled to the loader's 44.1 kHz, take some
    // 400 KB; with 400,000 bytes available a sample may take half of that.
    const testSupport::ScopedTempFolder files ("LoadErrorDialog");
    const auto large = files.folder.getChildFile ("Pad Swell.wav");
    ASSERT_TRUE (testSupport::writeSilence (large, 2.0));
    const auto missing = files.folder.getChildFile ("Kick 01.wav");
    const testSupport::ScopedAvailableMemory available (400000);

    struct Case
    {
        const char* shot;
        std::vector<juce::File> boxFiles;
        const char* lead;
    };

    const Case cases[] = {
        { "memory", { large }, "Warning! A sample was not loaded: it is too large for the memory available." },
        { "memory-and-missing", { missing, large }, "Warning! Some files were not loaded properly. Please check if files exist; one sample was too large for the "
                                                    "memory available." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shot);
        dialogHostRig::HostRig rig;
        auto& loader = rig.processor.getSampleLoader();

        for (int id = 1; id <= (int) c.boxFiles.size(); ++id)
        {
            auto* box = rig.context().getBoxData (id).getDynamicObject();
            ASSERT_NE (box, nullptr);
            box->setProperty (ids::type, static_cast<int> (BoxType::sample));
            box->setProperty (ids::id, id);
            box->setProperty (ids::filePath, c.boxFiles[(size_t) id - 1].getFullPathName());
            loader.loadBoxSample (rig.context().getBoxData (id));
        }

        rig.processor.reportLoadErrors();
        ASSERT_EQ (rig.shown(), &rig.host->getGenericTextContent());
        EXPECT_EQ (rig.overlay().getFrame().title, LoadFailureReport::title);

        const auto text = rig.host->getGenericTextContent().textField.getText();
        EXPECT_TRUE (text.startsWith (juce::String (c.lead) + "\n\n")) << text;
        EXPECT_TRUE (text.contains ("file: " + large.getFullPathName() + " (it would take ")) << text;
        EXPECT_EQ (text.contains (missing.getFullPathName()), c.boxFiles.size() > 1) << text;

        // The lead is drawn at the top of the text box.
        auto& field = rig.host->getGenericTextContent().textField;
        const auto shot = rig.snapshot();
        const auto fieldArea = rig.window->getLocalArea (&field, field.getLocalBounds());
        EXPECT_GT (dialogHostRig::inkPixels (shot, fieldArea.withHeight (24), shot.getPixelAt (fieldArea.getRight() - 4, fieldArea.getBottom() - 4)),
                   100);
        EXPECT_TRUE (testSupport::writeScreenshot (rig.dialogSnapshot(), "load-errors-" + juce::String (c.shot) + ".png"));
    }
}
} // namespace
} // namespace loadErrorDialogTest
