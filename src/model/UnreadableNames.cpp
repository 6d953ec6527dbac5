#include "model/UnreadableNames.h"

void UnreadableNames::addFolder (const FolderScan::FileCount& inside, bool chosen)
{
    if (! chosen && inside.files == 0 && inside.complete)
        return;

    ++folders;
    filesInFolders += inside.files;
    countCut = countCut || ! inside.complete;
}

UnreadableNames& UnreadableNames::operator+= (const UnreadableNames& other) noexcept
{
    files += other.files;
    folders += other.folders;
    filesInFolders += other.filesInFolders;
    countCut = countCut || other.countCut;
    return *this;
}
