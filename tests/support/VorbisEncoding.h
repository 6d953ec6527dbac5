#pragma once

#include <juce_core/juce_core.h>

#include <vorbis/vorbisenc.h>

#include <functional>
#include <string>
#include <vector>

namespace testSupport
{
/** Encodes frames of audio into out as an Ogg Vorbis stream with
    libvorbisenc at VBR quality: the three headers flushed onto pages of their
    own (the identification header alone on the first, as encoders page it),
    then the audio in blocks of blockFrames, each filled by fill (the channel
    buffers, the first frame, the frame count). False when the encoder refuses
    the settings or out refuses a write.
*/
inline bool encodeVorbis (juce::OutputStream& out, int channels, int rate, float quality,
                          const std::vector<std::string>& comments, int serial, int frames, int blockFrames,
                          const std::function<void (float** buffer, int start, int count)>& fill)
{
    vorbis_info info;
    vorbis_info_init (&info);

    if (vorbis_encode_init_vbr (&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear (&info);
        return false;
    }

    vorbis_comment vc;
    vorbis_comment_init (&vc);

    for (const auto& c : comments)
        vorbis_comment_add (&vc, c.c_str());

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init (&dsp, &info);
    vorbis_block_init (&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init (&stream, serial);

    ogg_packet id, comment, setup;
    vorbis_analysis_headerout (&dsp, &vc, &id, &comment, &setup);
    ogg_stream_packetin (&stream, &id);
    ogg_stream_packetin (&stream, &comment);
    ogg_stream_packetin (&stream, &setup);
    ogg_page page;
    bool ok = true;

    const auto writePage = [&out, &ok] (const ogg_page& p) {
        ok = out.write (p.header, (size_t) p.header_len) && ok;
        ok = out.write (p.body, (size_t) p.body_len) && ok;
    };

    while (ogg_stream_flush (&stream, &page) != 0)
        writePage (page);

    const auto drain = [&] {
        ogg_packet packet;

        while (vorbis_analysis_blockout (&dsp, &block) == 1)
        {
            vorbis_analysis (&block, nullptr);
            vorbis_bitrate_addblock (&block);

            while (vorbis_bitrate_flushpacket (&dsp, &packet) != 0)
            {
                ogg_stream_packetin (&stream, &packet);

                while (ogg_stream_pageout (&stream, &page) != 0)
                    writePage (page);
            }
        }
    };

    for (int start = 0; start < frames; start += blockFrames)
    {
        const auto count = juce::jmin (blockFrames, frames - start);
        fill (vorbis_analysis_buffer (&dsp, count), start, count);
        vorbis_analysis_wrote (&dsp, count);
        drain();
    }

    vorbis_analysis_wrote (&dsp, 0);
    drain();

    while (ogg_stream_flush (&stream, &page) != 0)
        writePage (page);

    ogg_stream_clear (&stream);
    vorbis_block_clear (&block);
    vorbis_dsp_clear (&dsp);
    vorbis_comment_clear (&vc);
    vorbis_info_clear (&info);
    return ok;
}
} // namespace testSupport
