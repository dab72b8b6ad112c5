// Tests of the coefficient calculation and the built-in tables.
