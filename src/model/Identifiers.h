/*
 * Builds a juce::Identifier for each property name during static initialisation and shares it with
 * every source file that includes the header. Each constructor enters its text into JUCE's string
 * pool, where equal texts share one pointer, so the cost of searching the pool is paid at start-up
 * and not at each lookup. The single constants come first, then arrays that copy the numbered ones
 * so that a number can pick a key, and last one array listing the single constants. Initialisation
 * follows this order, so an array must stay below the constants it copies, or it would copy
 * Identifiers not yet built.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Every property name of the project document, its boxes, the settings tree,
    beat presets, key maps, timeline bars and event payloads, defined once.

    The texts are stored in project files, presets and settings: changing one
    loses that property in every saved project, so they must never change.
    Lookups through these constants compare pooled-string pointers only, which
    is what makes them safe and allocation-free on the audio thread.
*/
namespace projectIdentifiers
{
// Project document and box keys
inline const juce::Identifier name { "name" };
// inline gives the whole program one object per name; a plain const at namespace scope would be a
// separate object, built again, in each source file. A static object in a source file that
// includes this header is initialised after these constants, so its constructor may use them.
inline const juce::Identifier out { "out" };
inline const juce::Identifier no { "no" };
inline const juce::Identifier group { "group" };
inline const juce::Identifier active { "active" };
inline const juce::Identifier color { "color" };
inline const juce::Identifier type { "type" };
inline const juce::Identifier pages { "pages" };
inline const juce::Identifier choke { "choke" };
inline const juce::Identifier data { "data" };
// A key of its own beside data. Keys match on the whole text, so neither is found through the
// other.
inline const juce::Identifier saveData { "saveData" };
inline const juce::Identifier preset { "preset" };
inline const juce::Identifier iconPresent { "iconPresent" };
inline const juce::Identifier iconNo { "iconNo" };
inline const juce::Identifier icon { "icon" };
inline const juce::Identifier beat { "beat" };
inline const juce::Identifier loop { "loop" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier enableVel { "enableVel" };
inline const juce::Identifier off { "off" };
inline const juce::Identifier filePath { "filePath" };
// Not interchangeable with ver further down: the two texts are two pool entries, so a value stored
// under "version" is absent when asked for through ver.
inline const juce::Identifier version { "version" };
inline const juce::Identifier error { "error" };
inline const juce::Identifier warning { "warning" };
// obpm, bpm and tempo are three separate keys. A value set under one leaves the other two as they
// were, so code that moves a value between them has to copy it explicitly.
inline const juce::Identifier obpm { "obpm" };
inline const juce::Identifier vol { "vol" };
inline const juce::Identifier pan { "pan" };
inline const juce::Identifier hpf { "hpf" };
inline const juce::Identifier lpf { "lpf" };
inline const juce::Identifier stretch { "stretch" };
inline const juce::Identifier tempoRatio { "tempoRatio" };
inline const juce::Identifier transpose { "transpose" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier flashing { "flashing" };
inline const juce::Identifier pulsing { "pulsing" };
inline const juce::Identifier timeline { "timeline" };
inline const juce::Identifier instrument { "instrument" };
inline const juce::Identifier key { "key" };

// Project settings keys, saved with a project
inline const juce::Identifier pageNo { "pageNo" };
inline const juce::Identifier launchpadType { "launchpadType" };
inline const juce::Identifier latencyCom { "latencyCom" };
inline const juce::Identifier strictMode { "strictMode" };
inline const juce::Identifier relativePaths { "relativePaths" };
inline const juce::Identifier sampleOverallVol { "sampleOverallVol" };
inline const juce::Identifier timeSigNumerator { "timeSigNumerator" };
inline const juce::Identifier timeSigDenominator { "timeSigDenominator" };
inline const juce::Identifier fade { "fade" };
inline const juce::Identifier bpm { "bpm" };
inline const juce::Identifier docFolder { "docFolder" };
inline const juce::Identifier fileName { "fileName" };
inline const juce::Identifier timelineLoop { "timelineLoop" };
inline const juce::Identifier timelineActive { "timelineActive" };
inline const juce::Identifier timelineStartActive { "timelineStartActive" };
inline const juce::Identifier timelineStart { "timelineStart" };
inline const juce::Identifier timelineEndActive { "timelineEndActive" };
inline const juce::Identifier timelineEnd { "timelineEnd" };
inline const juce::Identifier minTimelineLen { "minTimelineLen" };
inline const juce::Identifier projectNotes { "projectNotes" };
// Number n of this family ends up at element n - 1 of muteGroups, so muteGroup3 is muteGroups[2].
// The array is written out by hand: swapping two names there would still compile, but would make a
// number reach another group's property.
inline const juce::Identifier muteGroup1 { "muteGroup1" };
inline const juce::Identifier muteGroup2 { "muteGroup2" };
inline const juce::Identifier muteGroup3 { "muteGroup3" };
inline const juce::Identifier muteGroup4 { "muteGroup4" };
inline const juce::Identifier muteGroup5 { "muteGroup5" };
inline const juce::Identifier muteGroup6 { "muteGroup6" };
inline const juce::Identifier muteGroup7 { "muteGroup7" };
inline const juce::Identifier muteGroup8 { "muteGroup8" };
inline const juce::Identifier soloGroup1 { "soloGroup1" };
inline const juce::Identifier soloGroup2 { "soloGroup2" };
inline const juce::Identifier soloGroup3 { "soloGroup3" };
inline const juce::Identifier soloGroup4 { "soloGroup4" };
inline const juce::Identifier soloGroup5 { "soloGroup5" };
inline const juce::Identifier soloGroup6 { "soloGroup6" };
inline const juce::Identifier soloGroup7 { "soloGroup7" };
inline const juce::Identifier soloGroup8 { "soloGroup8" };
// This family and soloSample stop at 4, while the group families run to 8, so one upper limit does
// not fit both.
inline const juce::Identifier muteSample1 { "muteSample1" };
inline const juce::Identifier muteSample2 { "muteSample2" };
inline const juce::Identifier muteSample3 { "muteSample3" };
inline const juce::Identifier muteSample4 { "muteSample4" };
inline const juce::Identifier soloSample1 { "soloSample1" };
inline const juce::Identifier soloSample2 { "soloSample2" };
inline const juce::Identifier soloSample3 { "soloSample3" };
inline const juce::Identifier soloSample4 { "soloSample4" };

// Working-state settings keys, never saved with a project
inline const juce::Identifier boxEdited { "boxEdited" };
// Only the comments separate working keys from saved ones. The constants have the same type, and
// the array all holds both kinds with no mark between them, so it cannot serve as the list of what
// to save with a project.
inline const juce::Identifier pageEdited { "pageEdited" };
inline const juce::Identifier ctrlColor { "ctrlColor" };
inline const juce::Identifier instanceId { "instanceId" };
inline const juce::Identifier panelType { "panelType" };
inline const juce::Identifier channelNo { "channelNo" };
inline const juce::Identifier groupNo { "groupNo" };
inline const juce::Identifier settings { "settings" };
inline const juce::Identifier kbdPartNo { "kbdPartNo" };
inline const juce::Identifier lastNote { "lastNote" };
inline const juce::Identifier autoConvertTempo { "autoConvertTempo" };
inline const juce::Identifier lastSample { "lastSample" };
inline const juce::Identifier renderBitrate { "renderBitrate" };
inline const juce::Identifier renderFormat { "renderFormat" };
inline const juce::Identifier lastBeat { "lastBeat" };
inline const juce::Identifier lastLoop { "lastLoop" };
inline const juce::Identifier windowScale { "windowScale" };
inline const juce::Identifier blockControllerInput { "blockControllerInput" };
inline const juce::Identifier offsetSteps { "offsetSteps" };
inline const juce::Identifier lastLoopFolder { "lastLoopFolder" };
inline const juce::Identifier lastSampleFolder { "lastSampleFolder" };
inline const juce::Identifier click1 { "click1" };
inline const juce::Identifier click2 { "click2" };
inline const juce::Identifier click3 { "click3" };
// The number stands inside the text, not at its end, so code that looks for a trailing digit or
// appends a number to a prefix does not reach this family. groupChannels gives the key by index
// instead.
inline const juce::Identifier group1ch { "group1ch" };
inline const juce::Identifier group2ch { "group2ch" };
inline const juce::Identifier group3ch { "group3ch" };
inline const juce::Identifier group4ch { "group4ch" };
inline const juce::Identifier group5ch { "group5ch" };
inline const juce::Identifier group6ch { "group6ch" };
inline const juce::Identifier group7ch { "group7ch" };
inline const juce::Identifier group8ch { "group8ch" };
inline const juce::Identifier newProjectName { "newProjectName" };
inline const juce::Identifier projectExtension { "projectExtension" };
inline const juce::Identifier timelineTempStartActive { "timelineTempStartActive" };
inline const juce::Identifier timelineTempStart { "timelineTempStart" };
inline const juce::Identifier mediaExplorerActive { "mediaExplorerActive" };
inline const juce::Identifier timelineEdited { "timelineEdited" };
inline const juce::Identifier theme { "theme" };

// Beat-preset, beat-library and key-map keys
inline const juce::Identifier a { "a" };
// One-letter constants are easily hidden: in a function, a local variable or parameter called b
// wins over this one even under a using directive for the namespace. Writing projectIdentifiers::b
// reaches the key in either case.
inline const juce::Identifier b { "b" };
inline const juce::Identifier c { "c" };
inline const juce::Identifier d { "d" };
inline const juce::Identifier e { "e" };
inline const juce::Identifier f { "f" };
inline const juce::Identifier g { "g" };
inline const juce::Identifier m { "m" };
inline const juce::Identifier n { "n" };
inline const juce::Identifier o { "o" };
inline const juce::Identifier q { "q" };
inline const juce::Identifier r { "r" };
inline const juce::Identifier t { "t" };
inline const juce::Identifier u { "u" };
inline const juce::Identifier w { "w" };
inline const juce::Identifier y { "y" };
// The letters are neither in strict order nor complete: y comes before x, and h, j, k and p have
// no constant. A key's place in the list therefore cannot be worked out from its letter.
inline const juce::Identifier x { "x" };
inline const juce::Identifier z { "z" };
inline const juce::Identifier td { "td" };
inline const juce::Identifier sn { "sn" };
inline const juce::Identifier sd { "sd" };
// mu and muted are different keys, as are so and solo. Data written with the short form has to be
// read with the short form.
inline const juce::Identifier mu { "mu" };
inline const juce::Identifier so { "so" };
inline const juce::Identifier st { "st" };
inline const juce::Identifier sv { "sv" };
inline const juce::Identifier na { "na" };
inline const juce::Identifier abbr { "abbr" };
inline const juce::Identifier grid { "grid" };
inline const juce::Identifier humVel { "humVel" };
inline const juce::Identifier swing { "swing" };
inline const juce::Identifier swingStep { "swingStep" };
inline const juce::Identifier swingVel { "swingVel" };
inline const juce::Identifier steps { "steps" };
inline const juce::Identifier quantization { "quantization" };
inline const juce::Identifier beatGroup { "beatGroup" };
inline const juce::Identifier mapTypes { "mapTypes" };
inline const juce::Identifier keyMaps { "keyMaps" };
inline const juce::Identifier keyMapFolders { "keyMapFolders" };
inline const juce::Identifier source { "source" };
inline const juce::Identifier dest { "dest" };
inline const juce::Identifier defaultBeats { "defaultBeats" };
inline const juce::Identifier collections { "collections" };
inline const juce::Identifier lastCollectionId { "lastCollectionId" };
inline const juce::Identifier lastBeatPresetId { "lastBeatPresetId" };
inline const juce::Identifier lastBeatVariantId { "lastBeatVariantId" };
inline const juce::Identifier category { "category" };
inline const juce::Identifier variant { "variant" };
// The one constant whose variable name differs from its text: default is a C++ keyword and cannot
// name a variable. Only the text in the braces reaches the pool and the stored data, so a search
// for the stored key must look for "default", and a lookup for "defaultKey" finds nothing.
inline const juce::Identifier defaultKey { "default" };
inline const juce::Identifier readOnly { "readOnly" };
inline const juce::Identifier midiMapping { "midiMapping" };
// Differs from midiMapping by its last letter only. Both have the same type, so using the wrong
// one compiles and shows up only as a property that seems to be missing.
inline const juce::Identifier midiMappings { "midiMappings" };
inline const juce::Identifier tempo { "tempo" };
inline const juce::Identifier sourceId { "sourceId" };
inline const juce::Identifier mappings { "mappings" };
inline const juce::Identifier muted { "muted" };
inline const juce::Identifier solo { "solo" };
inline const juce::Identifier groupKeyMaps { "groupKeyMaps" };

// Timeline bars and clipboard clips
inline const juce::Identifier i { "i" };
// The text is a lower-case L, neither the digit 1 nor an upper-case i. Identifiers are
// case-sensitive and take any of these, so a look-alike typed here would compile and silently name
// another property.
inline const juce::Identifier l { "l" };
inline const juce::Identifier s { "s" };
inline const juce::Identifier v { "v" };
inline const juce::Identifier vel { "vel" };
inline const juce::Identifier shift { "shift" };
inline const juce::Identifier offsetTime { "offsetTime" };
inline const juce::Identifier offsetCol { "offsetCol" };

// Dialog and event payloads
inline const juce::Identifier title { "title" };
inline const juce::Identifier msg { "msg" };
// A payload's sender and receiver must use the same one of msg and message: a receiver asking for
// the other finds no property, and no error is raised.
inline const juce::Identifier message { "message" };
inline const juce::Identifier tmp { "tmp" };

// Stored keys outside the families above
inline const juce::Identifier description { "description" };
inline const juce::Identifier humTime { "humTime" };
inline const juce::Identifier system { "system" };
inline const juce::Identifier folderId { "folderId" };
inline const juce::Identifier ver { "ver" };

// Working-state keys set by the processor's defaults
inline const juce::Identifier lastStopGroup { "lastStopGroup" };
inline const juce::Identifier notePreview { "notePreview" };
// As with group1ch, the number is in the middle of the text. This is the key under which a name is
// held, not the name itself.
inline const juce::Identifier group1name { "group1name" };
inline const juce::Identifier group2name { "group2name" };
inline const juce::Identifier group3name { "group3name" };
inline const juce::Identifier group4name { "group4name" };
inline const juce::Identifier group5name { "group5name" };
inline const juce::Identifier group6name { "group6name" };
inline const juce::Identifier group7name { "group7name" };
inline const juce::Identifier group8name { "group8name" };
// The last single constant, and so the last entry of all. The groups above hold 38, 44, 39, 57, 8,
// 4, 5 and 11 constants, which makes the 206 of that array's size. A new constant needs an entry
// there and the size raised by one: with the size alone raised, the last element would be a null
// Identifier, and with the entry alone added, the code would not compile.
inline const juce::Identifier standalone { "standalone" };

// Numbered families in number order: index 0 is group, track or click 1.
inline const std::array<juce::Identifier, 8> muteGroups { muteGroup1, muteGroup2, muteGroup3, muteGroup4,
                                                          muteGroup5, muteGroup6, muteGroup7, muteGroup8 };
// Copying an Identifier keeps its pooled pointer, so soloGroups[2] == soloGroup3 holds and both
// reach the same property. The order matches muteGroups, so one index serves a group's mute and
// solo keys.
inline const std::array<juce::Identifier, 8> soloGroups { soloGroup1, soloGroup2, soloGroup3, soloGroup4,
                                                          soloGroup5, soloGroup6, soloGroup7, soloGroup8 };
// Four elements, so the group indices 4 to 7 lie past the end here, and std::array's [] does not
// check. Loops should take their limit from the array's own size().
inline const std::array<juce::Identifier, 4> muteSamples { muteSample1, muteSample2, muteSample3, muteSample4 };
inline const std::array<juce::Identifier, 4> soloSamples { soloSample1, soloSample2, soloSample3, soloSample4 };
// Valid indices are 0 to 2; a click numbered from 1 needs 1 subtracted first.
inline const std::array<juce::Identifier, 3> clicks { click1, click2, click3 };
// Picking a key here replaces joining "group", a number and "ch" at run time, which would allocate
// a string and search the pool under its lock, neither of which suits the audio thread.
inline const std::array<juce::Identifier, 8> groupChannels { group1ch, group2ch, group3ch, group4ch,
                                                             group5ch, group6ch, group7ch, group8ch };
// Holds property keys, not the names to display: groupNames[0] is "group1name", and the text to
// show is that property's value.
inline const std::array<juce::Identifier, 8> groupNames { group1name, group2name, group3name, group4name,
                                                          group5name, group6name, group7name, group8name };

/** Every constant above, once, in declaration order. */
inline const std::array<juce::Identifier, 206> all {
    name, out, no, group, active, color, type, pages, choke, data, saveData, preset, iconPresent, iconNo,
    icon, beat, loop, length, enableVel, off, filePath, version, error, warning, obpm, vol, pan, hpf, lpf,
    stretch, tempoRatio, transpose, id, flashing, pulsing, timeline, instrument, key, pageNo, launchpadType,
    latencyCom, strictMode, relativePaths, sampleOverallVol, timeSigNumerator, timeSigDenominator, fade, bpm,
    docFolder, fileName, timelineLoop, timelineActive, timelineStartActive, timelineStart, timelineEndActive,
    timelineEnd, minTimelineLen, projectNotes, muteGroup1, muteGroup2, muteGroup3, muteGroup4, muteGroup5,
    muteGroup6, muteGroup7, muteGroup8, soloGroup1, soloGroup2, soloGroup3, soloGroup4, soloGroup5,
    soloGroup6, soloGroup7, soloGroup8, muteSample1, muteSample2, muteSample3, muteSample4, soloSample1,
    soloSample2, soloSample3, soloSample4, boxEdited, pageEdited, ctrlColor, instanceId, panelType,
    channelNo, groupNo, settings, kbdPartNo, lastNote, autoConvertTempo, lastSample, renderBitrate,
    renderFormat, lastBeat, lastLoop, windowScale, blockControllerInput, offsetSteps, lastLoopFolder,
    lastSampleFolder, click1, click2, click3, group1ch, group2ch, group3ch, group4ch, group5ch, group6ch,
    group7ch, group8ch, newProjectName, projectExtension, timelineTempStartActive, timelineTempStart,
    mediaExplorerActive, timelineEdited, theme, a, b, c, d, e, f, g, m, n, o, q, r, t, u, w, y, x, z, td, sn,
    sd, mu, so, st, sv, na, abbr, grid, humVel, swing, swingStep, swingVel, steps, quantization, beatGroup,
    mapTypes, keyMaps, keyMapFolders, source, dest, defaultBeats, collections, lastCollectionId,
    lastBeatPresetId, lastBeatVariantId, category, variant, defaultKey, readOnly, midiMapping, midiMappings,
    tempo, sourceId, mappings, muted, solo, groupKeyMaps, i, l, s, v, vel, shift, offsetTime, offsetCol,
    title, msg, message, tmp, description, humTime, system, folderId, ver, lastStopGroup, notePreview,
    group1name, group2name, group3name, group4name, group5name, group6name, group7name, group8name, standalone
};

} // namespace projectIdentifiers
