#pragma once

#include "ui/mediaexplorer/MediaExplorerListing.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The media explorer panel's own drawing, in the current theme: the ground,
    the card behind both sections, the section headers, the separators, and
    the progress bar of a scan or a parse under the files header. It draws
    what it is given and keeps nothing.

    Message thread only.
*/
class MediaExplorerPainter
{
public:
    /** Where the panel's pieces are and what its headers say. */
    struct Frame
    {
        int width = 0, height = 0;
        int foldersHeaderY = 0, filesHeaderY = 0;
        int sectionHeaderHeight = 0; ///< the folders header, down to its separator
        int filesHeaderHeight = 0; ///< the files header, down to its separator
        bool foldersShown = true;
        juce::String selectedFolder; ///< "*ALL*", a folder's full path, or empty
        juce::String filesTitle;
    };

    /** Ground, card, headers, separators, then the progress bar. */
    static void paint (juce::Graphics& g, const Frame& frame, const MediaExplorerListing::Progress& progress);

    /** The folders header's folder name: "All Folders", the path's last part, or the path. */
    static juce::String folderDisplayName (const juce::String& path);

private:
    static void paintProgress (juce::Graphics& g, const Frame& frame, const MediaExplorerListing::Progress& progress);
};
