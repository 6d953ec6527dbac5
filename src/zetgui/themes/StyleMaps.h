#pragma once

namespace zet
{
/** The look-up-or-insert steps every theme builder uses on the style maps.
    A key that is missing is inserted with the record's defaults (or an empty
    state map); std::map nodes never move, so the returned reference stays
    valid for the theme's life. Message thread (or the registry's builder).
*/
struct StyleMaps
{
    /** The record (or state map) of a key in one map level. */
    template <typename Map>
    static typename Map::mapped_type& entry (Map& map, int key)
    {
        return map[static_cast<typename Map::key_type> (key)];
    }

    /** The record of (variant, state) in a two-level map. */
    template <typename Map>
    static auto& entry (Map& map, int variant, int state)
    {
        return entry (entry (map, variant), state);
    }

    /** Resets a record to its defaults (moved from a fresh one) and returns
        it for the builder's own values.
    */
    template <typename Style>
    static Style& resetToDefaults (Style& record)
    {
        record = Style();
        return record;
    }
};

} // namespace zet
