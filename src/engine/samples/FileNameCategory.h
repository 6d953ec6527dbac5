#pragma once

/** The instrument categories that file-name analysis tells apart.

    The codes end up in boxes, saved projects and the media database, so no
    number may ever change. They index FileNameVocabulary's category table;
    the comment beside a code gives the short label the table holds for it.
    Codes 92 to 106 have no label. Plain constants: any thread.
*/
struct FileNameCategory
{
    FileNameCategory() = delete;

    enum Code : int
    {
        none = 0,
        drums = 1,             ///< "DRM"
        groove = 2,            ///< "GRV"
        kick = 3,              ///< "BD"
        snare = 4,             ///< "SN"
        hiHat = 5,             ///< "HH"
        openHiHat = 6,         ///< "OHH"
        closedHiHat = 7,       ///< "CHH"
        pedalHiHat = 8,        ///< "PHH"
        halfOpenHiHat = 9,     ///< "HOH"
        tom = 10,              ///< "TOM"
        drumTop = 11,          ///< "TOP"
        percussion = 12,       ///< "PRC"
        instrument = 13,       ///< "INS"
        sax = 14,              ///< "SAX"
        synth = 15,            ///< "SYN"
        synthBass = 16,        ///< "SBS"
        bass = 17,             ///< "BS"
        guitar = 18,           ///< "GTR"
        electricGuitar = 19,   ///< "GTE"
        electricPiano = 20,    ///< "EPN"
        piano = 21,            ///< "PNO"
        fx = 22,               ///< "FX"
        vocal = 23,            ///< "VOX"
        maleVocal = 24,        ///< "VOX"
        femaleVocal = 25,      ///< "VOX"
        shaker = 26,           ///< "SHK"
        conga = 27,            ///< "CNG"
        bongo = 28,            ///< "BNG"
        horn = 29,             ///< "HRN"
        djembe = 30,           ///< "DJE"
        tabla = 31,            ///< "TAB"
        rhodes = 32,           ///< "RHO"
        tambourine = 33,       ///< "TAM"
        marimba = 34,          ///< "MAR"
        brushedDrums = 35,     ///< "BRU"
        brushedKick = 36,      ///< "BRK"
        brushedTop = 37,       ///< "BRT"
        brushedSnare = 38,     ///< "BRS"
        mandolin = 39,         ///< "MND"
        orchestra = 40,        ///< "ORC"
        cymbal = 41,           ///< "CYM"
        music = 42,            ///< "MUS"
        flute = 43,            ///< "FL"
        siren = 44,            ///< "FX"
        ride = 45,             ///< "RID"
        clap = 46,             ///< "CLP"
        cabasa = 47,           ///< "CAB"
        arp = 48,              ///< "ARP"
        sitar = 49,            ///< "SIT"
        pad = 50,              ///< "PAD"
        trumpet = 51,          ///< "TRM"
        bell = 52,             ///< "BEL"
        strings = 53,          ///< "STR"
        harmonica = 54,        ///< "HRM"
        organ = 55,            ///< "ORG"
        choir = 56,            ///< "CHR"
        accordion = 57,        ///< "ACC"
        kalimba = 58,          ///< "CAL"
        brass = 59,            ///< "BRS"
        crash = 60,            ///< "CR"
        rimshot = 61,          ///< "RS"
        stick = 62,            ///< "STI"
        cowbell = 63,          ///< "CBL"
        snap = 64,             ///< "SNP"
        shot = 65,             ///< "SHOT"
        violin = 66,           ///< "VIO"
        clave = 67,            ///< "CLV"
        orchestraHit = 68,     ///< "OHIT"
        timpani = 69,          ///< "TMP"
        zap = 70,              ///< "ZAP"
        agogo = 71,            ///< "AGO"
        block = 72,            ///< "BL"
        click = 73,            ///< "CLC"
        darbuka = 74,          ///< "DRB"
        chimes = 75,           ///< "CHI"
        glass = 76,            ///< "GLS"
        triangle = 77,         ///< "TRI"
        surdo = 78,            ///< "SUR"
        taiko = 79,            ///< "TKO"
        splash = 80,           ///< "SP"
        bougarabou = 81,       ///< "BOU"
        castanets = 82,        ///< "CAS"
        cuica = 83,            ///< "CU"
        gong = 84,             ///< "GNG"
        guiro = 85,            ///< "GUI"
        hosho = 86,            ///< "HSH"
        maracas = 87,          ///< "MRC"
        noise = 88,            ///< "NOI"
        timbales = 89,         ///< "TMB"
        vibraslap = 90,        ///< "VBS"
        scratch = 91,          ///< "SCR"
        acousticBass = 92,
        subBass = 93,
        synthStab = 94,
        cello = 95,
        harp = 96,
        impact = 97,
        riser = 98,
        downlifter = 99,
        sweep = 100,
        reverse = 101,
        glitch = 102,
        vinylNoise = 103,
        ambience = 104,
        crowd = 105,
        vocalChop = 106
    };

    static constexpr int numCodes = vocalChop + 1; ///< codes 0 (none) to 106
};
