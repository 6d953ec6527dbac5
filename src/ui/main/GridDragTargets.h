#pragma once

/** What the frames of a drag's or a paste preview's landing pads tell: a
    box in the way (red), a pasted block running off the grid (yellow), or
    free (white); and whether a paste preview shows its frames without a
    drag. The pointer and the clipboard both judge the targets, so this one
    owner keeps the rules:

    - a paste preview shows with its own verdict on both (showPastePreview);
    - hiding it frees the targets; the last preview's overflow stays until
      the next preview judges again (hidePastePreview);
    - a paste ends the preview and keeps the verdict (pasted);
    - a page-editor drag judges only whether the targets are free
      (dragChecked).

    Message thread.
*/
class GridDragTargets
{
public:
    void showPastePreview (bool free, bool overflow) noexcept;
    void hidePastePreview() noexcept;
    void pasted() noexcept;
    void dragChecked (bool free) noexcept;

    /** No box in the way of the drag or the paste preview. */
    bool areFree() const noexcept { return free; }

    /** The paste preview's block runs off the grid. */
    bool overflows() const noexcept { return overflow; }

    /** A paste preview is shown: its frames are drawn without a drag. */
    bool isPreviewShown() const noexcept { return previewShown; }

private:
    bool free = true;
    bool overflow = false;
    bool previewShown = false;
};
