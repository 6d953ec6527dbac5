#pragma once

/** The codes carried by the modal event bus: application commands (menu and
    toolbar actions, project file operations, opening and closing side panels
    and windows) and notices (settings saved, project reloaded, selection
    changed, busy spinner).

    Receivers compare these as numbers, so the values must never change.
    Numbers that are not listed here have no meaning.
*/
enum class ModalTypes : int
{
    ShowCodeView = 3,        ///< payload: the box data as JSON text; opens the code view
    CloseCodeView = 4,       ///< no payload; the code view was closed
    SettingsSaved = 6,       ///< no payload; the settings dialog wrote its keys and the settings file
    OpenBeatLoad = 8,        ///< no payload; opens the beat-preset load window
    BeatLoaded = 9,          ///< payload: the chosen beat preset object
    BeatWindowClosed = 10,   ///< no payload; the load or save window of beats was closed
    OpenBeatSave = 11,       ///< payload: the beat object to save; opens the save window
    ProjectReloaded = 15,    ///< no payload; the project data was replaced or the transport changed
    ShowSpinner = 20,        ///< payload: object {"title", "message"}; shows or updates the busy spinner
    HideSpinner = 21,        ///< no payload; a long operation ended or failed
    OpenBoxEditor = 22,      ///< no payload
    CloseBoxEditor = 23,     ///< no payload
    OpenPageEditor = 24,     ///< no payload
    ClosePageEditor = 25,    ///< no payload
    OpenTimeline = 26,       ///< no payload; opens the arranger
    CloseTimeline = 27,      ///< no payload; closes the arranger
    GridCommand = 28,        ///< payload: object {"msg": n}; runs grid command n
    SelectionChanged = 29,   ///< no payload; the grid selection or the edit history changed
    BoxContentsChanged = 33, ///< no payload; a conversion of box audio finished
    SetWindowTitle = 34,     ///< payload: the window title text
    NewProject = 35,         ///< no payload
    OpenProject = 36,        ///< no payload; asks for a project file and opens it
    ReloadProject = 37,      ///< no payload; reloads the current project file
    SaveProject = 38,        ///< no payload
    SaveProjectAs = 39,      ///< no payload
    RenderProject = 40,      ///< no payload; opens the render dialog
    OpenGivenProject = 41,   ///< no payload; the path waits in the context's projectFileToOpen
    OpenMediaExplorer = 44,  ///< no payload
    CloseMediaExplorer = 45, ///< no payload
    ExportProject = 46       ///< no payload; exports the project's audio files
};
