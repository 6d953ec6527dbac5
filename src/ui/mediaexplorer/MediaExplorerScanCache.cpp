/*
 * Answers which files lie below a folder from lists stored by earlier scans, working on path text
 * alone. store fills the map that the other methods read, and covers tells a caller whether
 * filesOf can answer without a new scan. An empty result from filesOf is ambiguous on its own: the
 * folder may be uncovered or simply hold no files.
 */
#include "ui/mediaexplorer/MediaExplorerScanCache.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"

#include <algorithm>

bool MediaExplorerScanCache::has (const juce::String& path) const
{
    for (const auto& entry : lists)
        if (entry.first == path || isInside (path, entry.first))
            return true;

    return false;
}

bool MediaExplorerScanCache::hasAll (const std::vector<juce::String>& folders) const
{
    // all_of is true for an empty range, so without this test no folders at all would count as
    // covered.
    if (folders.empty())
        return false;

    return std::all_of (folders.begin(), folders.end(),
                        [this] (const juce::String& path) { return lists.count (path) > 0; });
}

bool MediaExplorerScanCache::covers (const juce::String& path, const std::vector<juce::String>& folders) const
{
    return path == AllFoldersTreeItem::allToken ? hasAll (folders) : has (path);
}

std::vector<juce::File> MediaExplorerScanCache::filesOf (const juce::String& path) const
{
    std::vector<juce::File> files;

    for (const auto& [key, list] : lists)
    {
        if (path == AllFoldersTreeItem::allToken)
        {
            files.insert (files.end(), list.begin(), list.end());
            continue;
        }

        if (key == path)
            return list;

        // A containing folder sorts before the folders inside it, so with entries for /a and /a/b,
        // a request for /a/b is answered by filtering the list of /a.
        if (isInside (path, key))
        {
            const auto prefix = insidePrefix (path);

            for (const auto& file : list)
                if (file.getFullPathName().startsWith (prefix))
                    files.push_back (file);

            break;
        }
    }

    return files;
}

void MediaExplorerScanCache::store (const juce::String& target, const std::vector<juce::File>& files,
                                    const std::vector<juce::String>& folders)
{
    if (target != AllFoldersTreeItem::allToken)
    {
        lists[target] = files;
        return;
    }

    lists.clear();

    for (const auto& folder : folders)
    {
        const auto prefix = insidePrefix (folder);
        // Creates the entry even when no file matches, so that hasAll finds an empty folder as
        // scanned.
        auto& entry = lists[folder];

        for (const auto& file : files)
            if (file.getFullPathName().startsWith (prefix))
                entry.push_back (file);
    }
}

juce::String MediaExplorerScanCache::insidePrefix (const juce::String& path)
{
    return path.endsWithChar (juce::File::getSeparatorChar()) ? path : path + juce::File::getSeparatorString();
}

bool MediaExplorerScanCache::isInside (const juce::String& path, const juce::String& folder)
{
    // The separator decides: /a/Kicks does not start with /a/Kick/, so it is not inside /a/Kick.
    return path.startsWith (insidePrefix (folder));
}
