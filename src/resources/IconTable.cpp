/*
 * Joins two parallel lists, the text rows here and the outlines from IconOutlines.h, into one
 * table in which an entry's position is its icon number. Two compile-time checks hold both lists
 * to IconTable::count, then two helpers build the table and the shorter picking order as
 * constants. The searches read that table and return icon numbers, never entries, so callers look
 * up the pictures themselves. The placeholder test and the stream check use neither constant and
 * work from their arguments alone.
 */
#include "resources/IconTable.h"

#include "resources/IconOutlines.h"

namespace
{
// One row of display text, held as plain pointers to string literals so that the whole array can
// be constexpr; juce::String objects are made from it later, in makeIconTable(). A row belongs to
// an icon only by its position: the numbers at the row ends are comments that the compiler does
// not check, so a row put in or taken out in the middle shifts the text of each icon after it.
struct IconText
{
    // Not a unique key: "Metronome", for example, stands at 40, 41 and 308, so code that has to
    // identify an icon must keep its number. Keep the text ASCII, as juce::String's constructor
    // from const char* expects.
    const char* name;
    // Searched only when the name does not match, so this is the place for spellings the name
    // lacks: "hihat" is no part of "Hi-Hat Open" and finds that icon through its keywords. The
    // words are searched as one string, so their order decides which typed phrases match.
    const char* keywords;
};

// Names by icon number; keywords repeat the name's words, run-together and
// short forms, synonyms and the picture's group ("percussion rhythm",
// "instrument melody" with the family), so that typing what one hears finds it.
constexpr IconText iconTexts[] = {
    { "Blank", "blank null none empty" }, // 0
    { "Save", "file save document store" }, // 1
    { "Save As", "file save as document store copy" }, // 2
    { "New", "file new document create" }, // 3
    { "Edit", "edit change modify pencil" }, // 4
    { "Open", "file open load folder" }, // 5
    { "Sound Off", "sound off mute silence" }, // 6
    { "Help", "help question support" }, // 7
    { "Refresh Device", "refresh device reload midi" }, // 8
    { "Select", "select pointer arrow cursor" }, // 9
    { "Drag", "drag move grab" }, // 10
    { "Drag and Drop", "drag drop move grab" }, // 11
    { "Activate Timeline", "activate timeline arrangement" }, // 12
    { "Table Refresh", "table refresh reload" }, // 13
    { "Move", "move arrows position" }, // 14
    { "Warning", "warning alert caution" }, // 15
    { "Warning 2", "warning alert error" }, // 16
    { "Sample", "sample audio waveform" }, // 17
    { "Loop", "loop repeat cycle" }, // 18
    { "Drag Right", "drag right swipe" }, // 19
    { "Timeline Edit", "timeline edit arrangement" }, // 20
    { "Empty", "empty blank none" }, // 21
    { "Checkbox On", "checkbox on checked" }, // 22
    { "Checkbox Off", "checkbox off unchecked" }, // 23
    { "Check Small", "check small tick" }, // 24
    { "Check", "check tick mark confirm" }, // 25
    { "Radio On", "radio on selected" }, // 26
    { "Radio Off", "radio off unselected" }, // 27
    { "Radio Partial", "radio partial mixed" }, // 28
    { "Dropdown", "dropdown menu expand" }, // 29
    { "Close", "close exit cancel" }, // 30
    { "Search", "search find" }, // 31
    { "Export", "export share" }, // 32
    { "Play", "play start" }, // 33
    { "Stop", "stop halt" }, // 34
    { "Open File", "open file load" }, // 35
    { "Open Folder", "open folder directory" }, // 36
    { "Delete", "delete remove trash" }, // 37
    { "Pause", "pause hold" }, // 38
    { "Blank", "blank null none empty" }, // 39
    { "Metronome", "metronome tempo rhythm timing practice beat bpm" }, // 40
    { "Metronome", "metronome tempo rhythm timing practice beat bpm" }, // 41
    { "Hi-Hats", "hh hihat hihats cymbal cymbals drum percussion kit set rhythm" }, // 42
    { "Drum Top", "drum top head skin percussion rhythm" }, // 43
    { "Drum Set", "drum set kit drums drumkit percussion rhythm" }, // 44
    { "Drum Set", "drum set kit drums drumkit percussion rhythm" }, // 45
    { "Drum Set", "drum set kit drums drumkit percussion rhythm" }, // 46
    { "E-Percussion", "epercussion electronic pads e-drums percussion rhythm" }, // 47
    { "Bass Drum", "bass drum kick percussion rhythm" }, // 48
    { "Bass Drum", "bass drum kick percussion rhythm" }, // 49
    { "Kick Drum", "kick drum bass bassdrum percussion rhythm" }, // 50
    { "Kick Drum", "kick drum bass bassdrum percussion rhythm" }, // 51
    { "Percussion", "percussion drum sticks rhythm" }, // 52
    { "Timbale", "timbale timbales latin drum percussion rhythm" }, // 53
    { "Drum", "drum percussion rhythm" }, // 54
    { "Snare", "snare drum sd percussion rhythm" }, // 55
    { "Rimshot", "rimshot rim shot snare drum percussion rhythm" }, // 56
    { "Snare", "snare drum sd percussion rhythm" }, // 57
    { "Snare", "snare drum sd percussion rhythm" }, // 58
    { "Surdu", "surdu surdo samba bass drum brazil percussion rhythm" }, // 59
    { "Tom", "tom drum tomtom percussion rhythm" }, // 60
    { "Clap", "clap handclap hands percussion rhythm" }, // 61
    { "Hi-Hat Closed", "hhc hihat closed cymbal percussion drum rhythm" }, // 62
    { "Hi-Hat Open", "hho hihat open cymbal percussion drum rhythm" }, // 63
    { "Hi-Hat Closed", "hhc hihat closed cymbal percussion drum rhythm" }, // 64
    { "Hi-Hat", "hh hihat pedal cymbal percussion drum rhythm" }, // 65
    { "Hi-Hat Open", "hho hihat open cymbal percussion drum rhythm" }, // 66
    { "Ride", "ride cymbal bell percussion drum rhythm" }, // 67
    { "Cymbals", "cymbals cymbal percussion drum rhythm" }, // 68
    { "Crash", "crash cymbal percussion drum rhythm" }, // 69
    { "Crash", "crash cymbal percussion drum rhythm" }, // 70
    { "Crash", "crash cymbal splash percussion drum rhythm" }, // 71
    { "Gong", "gong tamtam metal percussion rhythm" }, // 72
    { "Tambourine", "tambourine jingles percussion rhythm" }, // 73
    { "Tambourine", "tambourine jingles percussion rhythm" }, // 74
    { "Bongos", "bongos bongo latin drum percussion rhythm" }, // 75
    { "Bongos", "bongos bongo latin drum percussion rhythm" }, // 76
    { "Conga Set", "conga set congas latin drum percussion rhythm" }, // 77
    { "Conga", "conga latin drum percussion rhythm" }, // 78
    { "Conga", "conga latin drum percussion rhythm" }, // 79
    { "Conga", "conga latin drum percussion rhythm" }, // 80
    { "Drum", "drum marching percussion rhythm" }, // 81
    { "Bougarabou", "bougarabou african drum percussion rhythm" }, // 82
    { "Djembe", "djembe african drum percussion rhythm" }, // 83
    { "Djembe", "djembe african drum percussion rhythm" }, // 84
    { "Djembe", "djembe african drum percussion rhythm" }, // 85
    { "Darbuka", "darbuka doumbek goblet drum percussion rhythm" }, // 86
    { "Drum", "drum percussion rhythm" }, // 87
    { "Tabla", "tabla indian drum percussion rhythm" }, // 88
    { "Timpani", "timpani kettle drum orchestra percussion rhythm" }, // 89
    { "Timpani", "timpani kettle drum orchestra percussion rhythm" }, // 90
    { "Timpani", "timpani kettle drum orchestra percussion rhythm" }, // 91
    { "Timpani", "timpani kettle drum orchestra percussion rhythm" }, // 92
    { "Taiko", "taiko japanese drum percussion rhythm" }, // 93
    { "Taiko", "taiko japanese drum percussion rhythm" }, // 94
    { "Percussion", "percussion drum shaker rhythm" }, // 95
    { "Hang", "hang handpan steel drum percussion rhythm" }, // 96
    { "Barrel Drum", "barrel drum percussion rhythm" }, // 97
    { "Tin Can", "tin can metal percussion rhythm" }, // 98
    { "Drumstick", "drumstick drumsticks sticks percussion rhythm" }, // 99
    { "Brushes", "brushes brush drum percussion rhythm" }, // 100
    { "Clave", "clave claves wood percussion rhythm" }, // 101
    { "Drumstick", "drumstick stick percussion rhythm" }, // 102
    { "Snap", "snap finger fingersnap percussion rhythm" }, // 103
    { "Woodblock", "woodblock wood block percussion rhythm" }, // 104
    { "Woodblock", "woodblock wood block percussion rhythm" }, // 105
    { "Bell", "bell ring percussion rhythm" }, // 106
    { "Cowbell", "cowbell bell percussion rhythm" }, // 107
    { "Cowbell", "cowbell bell percussion rhythm" }, // 108
    { "Agogo", "agogo bell latin percussion rhythm" }, // 109
    { "Agogo", "agogo bell latin percussion rhythm" }, // 110
    { "Glass", "glass glasses crystal percussion rhythm" }, // 111
    { "Glass", "glass glasses crystal percussion rhythm" }, // 112
    { "Glass", "glass glasses crystal percussion rhythm" }, // 113
    { "Cabasa", "cabasa shaker beads percussion rhythm" }, // 114
    { "Cabasa", "cabasa shaker beads percussion rhythm" }, // 115
    { "Cabasa", "cabasa shaker beads percussion rhythm" }, // 116
    { "Psaltery", "psaltery string zither instrument melody" }, // 117
    { "Rattle", "rattle shaker percussion rhythm" }, // 118
    { "Harp", "harp string instrument melody" }, // 119
    { "Lyre", "lyre string instrument melody" }, // 120
    { "Castanets", "castanets castanet percussion rhythm" }, // 121
    { "Maracas", "maracas maraca shaker percussion rhythm" }, // 122
    { "Maracas", "maracas maraca shaker percussion rhythm" }, // 123
    { "Maracas", "maracas maraca shaker percussion rhythm" }, // 124
    { "Guiro", "guiro scraper latin percussion rhythm" }, // 125
    { "Violin", "violin string instrument melody" }, // 126
    { "Viola", "viola string instrument melody" }, // 127
    { "Violin", "violin fiddle bow string instrument melody" }, // 128
    { "Cello", "cello violoncello string instrument melody" }, // 129
    { "Bass", "bass contrabass double upright string instrument melody" }, // 130
    { "Bass", "bass contrabass double upright string instrument melody" }, // 131
    { "Guitar", "guitar acoustic string instrument melody" }, // 132
    { "Guitar", "guitar acoustic string instrument melody" }, // 133
    { "Guitar", "guitar classical string instrument melody" }, // 134
    { "Lute", "lute string instrument melody" }, // 135
    { "Mandolin", "mandolin string instrument melody" }, // 136
    { "Oud", "oud string instrument melody" }, // 137
    { "Pipa", "pipa chinese lute string instrument melody" }, // 138
    { "Tanbur", "tanbur tambur string instrument melody" }, // 139
    { "Banjo", "banjo string instrument melody" }, // 140
    { "Banjo", "banjo string instrument melody" }, // 141
    { "Banjo", "banjo string instrument melody" }, // 142
    { "Balalaika", "balalaika russian string instrument melody" }, // 143
    { "Electric Guitar", "electric guitar eguitar string instrument melody" }, // 144
    { "Flying V Guitar", "flying v guitar electric string instrument melody" }, // 145
    { "Classic Electric Guitar", "classic electric guitar string instrument melody" }, // 146
    { "Electric Guitar", "electric guitar eguitar string instrument melody" }, // 147
    { "Bass Guitar", "bass guitar electric string instrument melody" }, // 148
    { "Bass Guitar", "bass guitar electric string instrument melody" }, // 149
    { "Guitar Headstock", "guitar headstock tuning pegs string instrument" }, // 150
    { "Guitar Pick", "guitar pick plectrum" }, // 151
    { "Triangle", "triangle metal percussion rhythm" }, // 152
    { "Triangle", "triangle metal percussion rhythm" }, // 153
    { "Xylophone", "xylophone mallet instrument melody" }, // 154
    { "Xylophone", "xylophone mallet instrument melody" }, // 155
    { "Marimba", "marimba mallet instrument melody" }, // 156
    { "Chimes", "chimes bar tubular bells mallet instrument melody" }, // 157
    { "Chimes", "chimes bar tubular bells mallet instrument melody" }, // 158
    { "Pan Flute", "pan flute panpipes wind instrument melody" }, // 159
    { "Harmonica", "harmonica mouth organ wind instrument melody" }, // 160
    { "Accordion", "accordion squeezebox keyboard instrument melody" }, // 161
    { "Accordion", "accordion squeezebox keyboard instrument melody" }, // 162
    { "Piano", "piano keyboard instrument keys melody" }, // 163
    { "Piano", "piano grand keyboard instrument keys melody" }, // 164
    { "Organ", "organ pipe keyboard instrument keys melody" }, // 165
    { "Toy Keyboard", "toy keyboard keys instrument melody" }, // 166
    { "Synth", "synth synthesizer keyboard instrument keys melody" }, // 167
    { "Synth", "synth synthesizer knob instrument melody" }, // 168
    { "Synth", "synth synthesizer knobs sliders instrument melody" }, // 169
    { "Rhodes", "rhodes electric piano epiano keyboard instrument keys melody" }, // 170
    { "EPiano", "epiano electric piano keyboard instrument keys melody" }, // 171
    { "Keytar", "keytar synth keyboard instrument keys melody" }, // 172
    { "Synth Bass", "synth bass synthesizer keyboard instrument keys melody" }, // 173
    { "Keyboard", "keyboard keys piano instrument melody" }, // 174
    { "Barrel Organ", "barrel organ hurdy gurdy crank instrument melody" }, // 175
    { "Kalimba", "kalimba thumb piano mbira instrument melody" }, // 176
    { "Clarinet", "clarinet woodwind wind instrument melody" }, // 177
    { "Flute", "flute wind instrument melody" }, // 178
    { "Flute", "flute recorder wind instrument melody" }, // 179
    { "Saxophone", "saxophone sax wind instrument melody" }, // 180
    { "Saxophone", "saxophone sax wind instrument melody" }, // 181
    { "Trumpet", "trumpet brass wind instrument melody" }, // 182
    { "French Horn", "french horn brass wind instrument melody" }, // 183
    { "Brass", "brass bugle wind instrument melody" }, // 184
    { "Horn", "horn brass wind instrument melody" }, // 185
    { "Tuning Fork", "tuning fork tune pitch" }, // 186
    { "Noise", "noise static white" }, // 187
    { "Cuica", "cuica friction drum brazil percussion rhythm" }, // 188
    { "Music", "music note notes song" }, // 189
    { "Bass Clef", "bass clef music notation" }, // 190
    { "Music Notes 1", "music notes note song" }, // 191
    { "Music Notes 2", "music notes note song" }, // 192
    { "Female Guitarist", "female guitarist woman guitar player artist performer" }, // 193
    { "Female Singer", "female singer woman vocal voice" }, // 194
    { "Male Singer", "male singer man vocal voice" }, // 195
    { "Female Artist", "female artist woman dancer performer" }, // 196
    { "DJ Live", "dj live deejay turntables performer" }, // 197
    { "Live DJ Performance", "live dj performance deejay turntables performer" }, // 198
    { "Reggae Singer", "reggae singer vocal voice jamaica" }, // 199
    { "Jamaican Reggae", "jamaican reggae jamaica singer" }, // 200
    { "Male Singer", "singer vocal voice" }, // 201
    { "Male Vocal", "male vocal man singer voice" }, // 202
    { "Vocal", "vocal voice singer microphone" }, // 203
    { "Female Vocal", "female vocal woman singer voice" }, // 204
    { "Vocal", "vocal voice singer microphone" }, // 205
    { "Choir", "choir voices group singers" }, // 206
    { "Orchestra Hit", "orchestra hit stab orchestral" }, // 207
    { "Analog VU Meter", "analog vu meter vu-meter level needle" }, // 208
    { "Record Player", "record player turntable vinyl" }, // 209
    { "DJ Equipment", "dj equipment deejay turntables mixer" }, // 210
    { "iPod Headphones", "ipod headphones player portable" }, // 211
    { "Dual DJ Deck Controller", "dual dj deck controller deejay" }, // 212
    { "Drum Machine", "drum machine beat box pads sequencer" }, // 213
    { "Pad", "pad pads trigger" }, // 214
    { "Soundboard", "soundboard faders mixing desk" }, // 215
    { "Mixer", "mixer faders mixing desk" }, // 216
    { "Modular Synthesizer", "modular synthesizer synth patch cables" }, // 217
    { "Multi-Channel Audio Mixer", "multi-channel audio mixer multichannel faders mixing desk" }, // 218
    { "Audio Level Bar", "audio level bar meter" }, // 219
    { "LED Level Display", "led level display meter" }, // 220
    { "LED Bar Meter", "led bar meter level" }, // 221
    { "LED Spectrum Display", "led spectrum display analyzer" }, // 222
    { "Block Level Meter", "block level meter" }, // 223
    { "Block Matrix Meter", "block matrix meter level" }, // 224
    { "Music", "music notes song" }, // 225
    { "LED Bar Graph Meter", "led bar graph meter level" }, // 226
    { "Audio", "audio sound volume speaker" }, // 227
    { "WAV", "wav wave audio file" }, // 228
    { "SFX", "sfx sound effect" }, // 229
    { "Dotted Waveform", "dotted waveform wave dots" }, // 230
    { "Waveform Display", "waveform display wave screen" }, // 231
    { "LED Spectrum Analyzer", "led spectrum analyzer display" }, // 232
    { "Waveform Peaks", "waveform peaks wave" }, // 233
    { "Waveform Bars", "waveform bars wave equalizer" }, // 234
    { "DJ Turntable", "dj turntable deejay vinyl" }, // 235
    { "Vinyl Record", "vinyl record disc lp" }, // 236
    { "Vinyl Record with Stylus", "vinyl record with stylus disc lp needle" }, // 237
    { "Vintage Music", "vintage music gramophone phonograph" }, // 238
    { "Scratch", "scratch turntable vinyl dj" }, // 239
    { "Vox", "vox voice vocal" }, // 240
    { "Studio Microphone", "studio microphone mic condenser recording" }, // 241
    { "Stage Microphone", "stage microphone mic live" }, // 242
    { "Retro Hi-Fi Speaker", "retro hi-fi speaker hifi loudspeaker" }, // 243
    { "Studio Headphones", "studio headphones monitoring" }, // 244
    { "Earbuds", "earbuds earphones" }, // 245
    { "Music Machine", "music machine jukebox" }, // 246
    { "Hard Rock", "hard rock metal horns hand" }, // 247
    { "Siren", "siren alarm alert" }, // 248
    { "Danger", "danger alert stop" }, // 249
    { "Studio Speakers", "studio speakers monitors loudspeakers" }, // 250
    { "Modern Record Player", "modern record player turntable vinyl" }, // 251
    { "Studio Headphones", "studio headphones monitoring" }, // 252
    { "BoomBox", "boombox ghettoblaster radio stereo" }, // 253
    { "Cassette Tape", "cassette tape" }, // 254
    { "Tape Deck 1", "tape deck reel recorder" }, // 255
    { "Tape Deck 2", "tape deck cassette recorder" }, // 256
    { "Canjon 1", "canjon cajon box drum percussion rhythm" }, // 257
    { "Canjon 2", "canjon cajon box drum percussion rhythm" }, // 258
    { "SFX", "sfx sound effect fireworks" }, // 259
    { "Boom", "boom explosion bomb sfx" }, // 260
    { "Zap", "zap lightning laser sfx" }, // 261
    { "Shot", "shot gun gunshot sfx" }, // 262
    { "Click", "click tick sfx" }, // 263
    { "Vibra Slap", "vibraslap percussion" }, // 264
    { "Blank", "blank null none empty" }, // 265
    { "Blank", "blank null none empty" }, // 266
    { "Blank", "blank null none empty" }, // 267
    { "Blank", "blank null none empty" }, // 268
    { "Blank", "blank null none empty" }, // 269
    { "Blank", "blank null none empty" }, // 270
    { "Blank", "blank null none empty" }, // 271
    { "Blank", "blank null none empty" }, // 272
    { "Blank", "blank null none empty" }, // 273
    { "Blank", "blank null none empty" }, // 274
    { "Blank", "blank null none empty" }, // 275
    { "Blank", "blank null none empty" }, // 276
    { "Blank", "blank null none empty" }, // 277
    { "Blank", "blank null none empty" }, // 278
    { "Blank", "blank null none empty" }, // 279
    { "Blank", "blank null none empty" }, // 280
    { "Blank", "blank null none empty" }, // 281
    { "Blank", "blank null none empty" }, // 282
    { "Blank", "blank null none empty" }, // 283
    { "Blank", "blank null none empty" }, // 284
    { "Blank", "blank null none empty" }, // 285
    { "Blank", "blank null none empty" }, // 286
    { "Blank", "blank null none empty" }, // 287
    { "Blank", "blank null none empty" }, // 288
    { "Blank", "blank null none empty" }, // 289
    { "Blank", "blank null none empty" }, // 290
    { "Blank", "blank null none empty" }, // 291
    { "Blank", "blank null none empty" }, // 292
    { "Blank", "blank null none empty" }, // 293
    { "Blank", "blank null none empty" }, // 294
    { "Blank", "blank null none empty" }, // 295
    { "Blank", "blank null none empty" }, // 296
    { "Blank", "blank null none empty" }, // 297
    { "Blank", "blank null none empty" }, // 298
    { "Blank", "blank null none empty" }, // 299
    { "Copy", "copy" }, // 300
    { "Paste", "paste" }, // 301
    { "Cut", "cut" }, // 302
    { "Undo", "undo back" }, // 303
    { "Redo", "redo forward" }, // 304
    { "Debug", "debug bug" }, // 305
    { "Toggle On", "toggle on switch" }, // 306
    { "Toggle Off", "toggle off switch" }, // 307
    { "Metronome", "metronome tempo rhythm timing practice beat bpm" }, // 308
    { "Add", "add plus new" }, // 309
    { "Remove", "remove minus" }, // 310
    { "Height Adjust", "height adjust resize" }, // 311
    { "Open in external editor", "open in external editor" }, // 312
    { "Refresh file", "refresh file reload" }, // 313
    { "Save Metadata", "save metadata tags" }, // 314
    { "Media Explorer", "media explorer browser" }, // 315
    { "Info", "info information" }, // 316
    { "Up", "up arrow" }, // 317
    { "Down", "down arrow" }, // 318
    { "Add Folder", "add folder new" }, // 319
    { "Delete Folder", "delete folder remove" }, // 320
    { "Stop", "stop halt" }, // 321
    { "Filters On", "filters on filter" }, // 322
    { "Filters Off", "filters off filter" }, // 323
    { "Preview On", "preview on listen" }, // 324
    { "Preview Off", "preview off mute" }, // 325
};

// The array is declared without a length, so this counts the rows really written. A forgotten or
// surplus row stops the build instead of letting makeIconTable() read past the end or drop the
// last icon. Two swapped rows still pass, as only the number of rows is compared.
static_assert (sizeof (iconTexts) / sizeof (iconTexts[0]) == IconTable::count, "one text row per icon");
// makeIconTable() indexes the outlines with the same i as the text rows, so both lists must cover
// 0 to count - 1. A new icon therefore needs a text row, an outline and a higher IconTable::count
// in the same change.
static_assert (iconOutlines::count == IconTable::count, "one outline per icon");

// Builds the entries in ascending order, so that the entry for icon i lands at index i. The names
// and keywords become strings owned by the table, while the outline is taken over as a pointer and
// a byte count: the outline arrays must live as long as the table does.
std::vector<IconInfo> makeIconTable()
{
    std::vector<IconInfo> table;
    // The final size is known, so one allocation is enough and no entry is moved while the vector
    // fills.
    table.reserve ((size_t) IconTable::count);

    // The braces below fill IconInfo by position: outline, byte count, name, keywords. Reordering
    // the fields of IconInfo means reordering these values too; a swap of name and keywords would
    // still compile, since both are juce::String.
    for (int i = 0; i < IconTable::count; ++i)
        table.push_back ({ iconOutlines::outlines[i].data,
                           (juce::uint64) iconOutlines::outlines[i].size,
                           juce::String (iconTexts[i].name),
                           juce::String (iconTexts[i].keywords) });

    return table;
}

// Writes the picking order into a fixed array: one entry for 0, 86 for 40 to 125, one for 264 and
// 138 for 126 to 263, which makes 1 + 86 + 1 + 138 = 226. Changing a range means changing 226
// here, in the local array, in the definition below and in the header. Too small a size would make
// the writes run past the end, and too large a one would leave zeros at the end that read as
// further "no icon" entries.
constexpr std::array<int, 226> makeSelectableIconNumbers()
{
    // The empty braces set each element to zero; before C++20 a constexpr function may not declare
    // a local variable without initialising it.
    std::array<int, 226> numbers {};
    // The next free position, moved on by each write. Positions and icon numbers differ: position
    // 1 holds icon 40, position 86 holds 125, position 87 holds 264, position 88 holds 126 and the
    // last, 225, holds 263.
    size_t next = 0;
    // "No icon" comes first, so position 0 is the one place where position and icon number agree.
    numbers[next++] = 0;

    for (int i = 40; i <= 125; ++i)
        numbers[next++] = i;

    numbers[next++] = 264;   // among the percussion, not at its numeric place

    // Stops at 263 because 264 is already in the list; running on to 264 would offer it twice and
    // write one element too many.
    for (int i = 126; i <= 263; ++i)
        numbers[next++] = i;

    return numbers;
}
} // namespace

// Filled during static initialisation, and the order of that between source files is not fixed: a
// global object in another file whose constructor reads the table may find it still empty. It is
// visible to other files only because the header included above declares it extern, since a const
// at namespace scope is otherwise private to its file.
const std::vector<IconInfo> iconTable = makeIconTable();

// Holds icon numbers, not entries, so a position chosen in a list has to go through this array
// before it can index iconTable.
const std::array<int, 226> selectableIconNumbers = makeSelectableIconNumbers();

// Compares numbers only and does not look at the table, so it can be called before the table is
// built. The ranges must be kept in step with the "Blank" rows by hand. False does not mean that
// the number is valid: -1 and 326 give false as well, so check the range separately before
// indexing. Icon 21, "Empty", is not a placeholder either, despite its similar name.
bool IconTable::isPlaceholder (int iconNumber) noexcept
{
    return iconNumber == 0 || iconNumber == 39 || (iconNumber >= 265 && iconNumber <= 299);
}

// Goes through the offered numbers once and sorts the hits into two lists, which are then joined,
// so name matches lead without any sorting. With the whole table offered, "kick" gives 50, 51, 48,
// 49: the two "Kick Drum" entries match by name, the two "Bass Drum" entries only by keyword. A
// number offered twice is listed twice.
juce::Array<int> IconTable::search (const juce::String& text, const juce::Array<int>& offered)
{
    // Only the ends are trimmed; what is left is looked for as one phrase and not word by word.
    // "drum kick" finds 48 and 49, whose keywords contain exactly that, while "kick bass" finds
    // nothing.
    const auto wanted = text.trim();
    juce::Array<int> byName, byKeywords;

    for (const auto number : offered)
    {
        // Must come before the table is indexed: vector's operator[] does no range check, and a
        // negative number cast to size_t would become a huge index. Unknown numbers are passed
        // over without ending the search.
        if (number < 0 || number >= count)
            continue;

        const auto& entry = iconTable[(size_t) number];

        // Empty text takes the name branch for each number, which keeps the offered order
        // unchanged. The else keeps an icon whose name and keywords both match from being listed
        // twice.
        if (wanted.isEmpty() || entry.name.containsIgnoreCase (wanted))
            byName.add (number);
        else if (entry.keywords.containsIgnoreCase (wanted))
            byKeywords.add (number);
    }

    // Appending after the loop is what puts the keyword matches last, whatever their numbers.
    // "blank" over the whole table lists the 37 placeholders first and then 21, "Empty", which has
    // the word only among its keywords.
    byName.addArray (byKeywords);
    return byName;
}

// Steps from marker to marker and skips the operands by their length, so the float values
// themselves are not examined. The shortest stream that passes is 13 bytes: "n", one "m" with its
// 8 operand bytes, "e" and two zeros. There pos goes from 1 to 10, finds "e", and 10 + 3 equals
// the size.
bool IconTable::isValidStream (const void* data, size_t size) noexcept
{
    // Makes the reads of the first two bytes below valid. Four is only a lower bound for reading,
    // not the length of a real outline.
    if (data == nullptr || size < 4)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);

    // The second byte is tested here because the loop would accept any known marker in first
    // place. Without this test, the four bytes "n", "e", 0, 0 would pass as an outline with no
    // points.
    if (bytes[0] != 'n' || bytes[1] != 'm')
        return false;

    // Starts at 1, just after the "n", so the opening "m" is walked like any other element. At the
    // top of each round pos stands on a marker byte, and it grows by at least 1 per round, so the
    // loop ends.
    for (size_t pos = 1; pos < size;)
    {
        // The number of floats that follow the marker: an x and a y for each point, so 2 for "m"
        // and "l", 4 for "q" with its one control point and 6 for "b" with its two.
        size_t operands = 0;

        switch (bytes[pos])
        {
            case 'm': case 'l': operands = 2; break;
            case 'q':           operands = 4; break;
            case 'b':           operands = 6; break;
            case 'c':           operands = 0; break;
            // The size comparison has to stay first: it proves that the two bytes after "e" lie
            // inside the data before they are read. It also rejects anything that follows the
            // closing zeros.
            case 'e':           return pos + 3 == size && bytes[pos + 1] == 0 && bytes[pos + 2] == 0;
            default:            return false;   // "z" (even-odd) included
        }

        // One marker byte plus 4 bytes per float: 1 for "c", 9 for "m" and "l", 17 for "q" and 25
        // for "b".
        pos += 1 + 4 * operands;
    }

    // Reached when the data runs out before an "e" is found. An element cut short ends here too:
    // with "n", "m" and only 4 operand bytes the size is 6, pos jumps from 1 to 10, and the loop
    // stops without reading past the end.
    return false;
}

// Offers each number from 0 to 325 in ascending order and leaves the matching to the other
// overload. Placeholders therefore turn up for empty text and for words such as "none"; a picker
// that should not show them passes its own list, such as selectableIconNumbers copied into a
// juce::Array, which still contains 0.
juce::Array<int> IconTable::search (const juce::String& text)
{
    juce::Array<int> all;

    for (int i = 0; i < count; ++i)
        all.add (i);

    // The second argument selects the two-parameter overload, so this is not a recursive call.
    return search (text, all);
}
