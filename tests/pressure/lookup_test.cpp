// Tests of table selection, lookup, the pressure at a point, the map and the exports.
