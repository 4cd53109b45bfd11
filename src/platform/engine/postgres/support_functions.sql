-- The plant server's support functions: what translated statements call where
-- PostgreSQL alone would not give Oracle's answer. Each keeps the rules the
-- embedded engine's ora_* functions keep: '' is NULL, failures are ORA- errors
-- (the session reports a message that starts with ORA- as it is).
-- orafce (schema "oracle") does the work where it answers as Oracle does.
-- A function the planner can inline (LANGUAGE sql, its body strict where the
-- function is, each argument used once) costs nothing at run time; one it
-- cannot is PL/pgSQL, which the server compiles once per session, rather than
-- LANGUAGE sql, which it would set up again in every statement it appears in.
-- A PL/pgSQL function that may fail is STABLE, not IMMUTABLE: the planner
-- works out an immutable call of constants while it plans, so that a failing
-- one (TO_NUMBER('x')) would fail a statement whose rows never reach it.
-- Run as the plant's owner; safe to run again (every object is replaced).

CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS "PLANT_ENGINE";
GRANT USAGE ON SCHEMA "PLANT_ENGINE" TO PUBLIC;

-- ---- errors ----

-- Raises `message` ("ORA-01476: divisor is equal to zero"); the result type
-- only lets it stand where a value is expected.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_error(message text) RETURNS text
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'P0001';
END $$;

-- ---- text ----

-- A text past VARCHAR2's 4000 bytes is ORA-01489 (the session names the
-- constraint so). A cast to this domain checks it in an expression, so that
-- the functions below stay plain SQL the planner inlines: a PL/pgSQL call for
-- each || of each row cost a lookup more than its joins.
DO $$
BEGIN
    CREATE DOMAIN "PLANT_ENGINE".varchar2 AS text
        CONSTRAINT varchar2_past_4000_bytes CHECK (octet_length(VALUE) <= 4000);
EXCEPTION WHEN duplicate_object THEN NULL;
END $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_text(t text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(t::"PLANT_ENGINE".varchar2, '')::text $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_concat(a text, b text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif((coalesce(a, '') || coalesce(b, ''))::"PLANT_ENGINE".varchar2, '')::text
$$;

-- LISTAGG's result from its values in order: NULLs left out, with only_once each
-- value where it first comes.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_listagg(list text[], separator text, only_once boolean) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT "PLANT_ENGINE".ora_text(string_agg(value, coalesce(separator, '') ORDER BY position))
    FROM (SELECT value, min(position) AS position FROM unnest(list) WITH ORDINALITY AS listed(value, position)
          WHERE value <> '' GROUP BY value, CASE WHEN only_once THEN 0 ELSE position END) AS kept
$$;

-- A number as TO_CHAR writes it without a format: no trailing zeros, no 0
-- before the point. ora_number_text is the one the planner inlines, for the
-- text of a number in ||; TO_CHAR(n) writes one past 64 characters, which
-- only a number past 1E61 or below 1E-20 can take, in scientific notation
-- (1E+100, -2.5E-70) as Oracle does.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_number_text(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.')
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_long_number_text(n numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    plain constant text := "PLANT_ENGINE".ora_number_text(n);
    digits constant text := trim_scale(abs(n))::text;
    significant text;
    exponent int;  -- n is d.ddd x 10^exponent
BEGIN
    IF length(plain) <= 64 THEN
        RETURN plain;
    ELSIF digits LIKE '0.%' THEN
        significant := ltrim(substr(digits, 3), '0');
        exponent := length(significant) - length(digits) + 1;
    ELSE
        exponent := length(split_part(digits, '.', 1)) - 1;
        significant := rtrim(replace(digits, '.', ''), '0');
    END IF;
    RETURN CASE WHEN n < 0 THEN '-' ELSE '' END || left(significant, 1)
           || CASE WHEN length(significant) > 1 THEN '.' || substr(significant, 2) ELSE '' END
           || 'E' || CASE WHEN exponent < 0 THEN '-' ELSE '+' END || CASE WHEN abs(exponent) < 10 THEN '0' ELSE '' END
           || abs(exponent);
END $$;



-- NULL in, NULL out without STRICT, which would keep nullif from being inlined.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_substr(t text, start numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(oracle.substr(t, trunc(start)::int), '') $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_substr(t text, start numeric, len numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN len < 1 THEN NULL ELSE nullif(oracle.substr(t, trunc(start)::int, trunc(len)::int), '') END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_instr(t text, sub text, pos numeric DEFAULT 1, nth numeric DEFAULT 1)
RETURNS numeric LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN trunc(nth) < 1
                THEN "PLANT_ENGINE".ora_error('ORA-01428: argument ''' || trunc(nth) || ''' is out of range')::numeric
                WHEN trunc(pos) = 0 THEN 0  -- nothing is found from position 0
                ELSE oracle.instr(t, sub, trunc(pos)::int, trunc(nth)::int) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_length(t text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT length(t)::numeric $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_lengthb(t text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT octet_length(t)::numeric $$;

-- ASCII of the first character's UTF-8 bytes as one number: ASCII('é') is 50089.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_ascii(t text) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT ('x' || lpad(encode(convert_to(left(t, 1), 'UTF8'), 'hex'), 16, '0'))::bit(64)::bigint::numeric
$$;

-- CHR of the character set's bytes: CHR(50089) is the two bytes C3 A9, 'é';
-- bytes of no single character are ORA-01722.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_chr(n numeric) RETURNS text
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    code constant numeric := trunc(n);
    character text;
BEGIN
    IF code BETWEEN 0 AND 4294967295 THEN
        BEGIN
            character := convert_from(decode(lpad(to_hex(code::bigint), (length(to_hex(code::bigint)) + 1) / 2 * 2, '0'),
                                             'hex'), 'UTF8');
        EXCEPTION WHEN character_not_in_repertoire OR untranslatable_character THEN
            character := NULL;
        END;
        IF length(character) = 1 THEN
            RETURN character;
        END IF;
    END IF;
    RAISE EXCEPTION USING MESSAGE = 'ORA-01722: invalid number: ' || code || ' is no character of AL32UTF8',
                          ERRCODE = 'P0001';
END $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_upper(t text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT upper(t) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_lower(t text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT lower(t) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_initcap(t text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT initcap(t) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_lpad(t text, len numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(lpad(t, numeric_smaller(trunc(len), 4000)::int, pad), '') $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_rpad(t text, len numeric, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(rpad(t, numeric_smaller(trunc(len), 4000)::int, pad), '') $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_ltrim(t text, set text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(ltrim(t, set), '') $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_rtrim(t text, set text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(rtrim(t, set), '') $$;

-- TRIM([LEADING|TRAILING|BOTH] [set] FROM text): the set is one character.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_trim(t text, set text DEFAULT ' ', side text DEFAULT 'BOTH')
RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN length(set) <> 1
                THEN "PLANT_ENGINE".ora_error('ORA-30001: trim set should have only one character')
                WHEN side = 'LEADING' THEN nullif(ltrim(t, set), '')
                WHEN side = 'TRAILING' THEN nullif(rtrim(t, set), '')
                ELSE nullif(btrim(t, set), '') END
$$;

-- REPLACE: a NULL search leaves the text, a NULL replacement removes what is found.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_replace(t text, search text, replacement text DEFAULT NULL)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN t IS NULL THEN NULL WHEN search IS NULL THEN t
                ELSE "PLANT_ENGINE".ora_text(replace(t, search, coalesce(replacement, ''))) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_translate(t text, from_set text, to_set text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(translate(t, from_set, to_set), '') $$;

-- CAST(x AS VARCHAR2(n)): a longer text does not fit.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_cast_text(t text, len numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN length(t) > len THEN "PLANT_ENGINE".ora_error('ORA-25137: Data value out of range') ELSE t END
$$;

-- LIKE ... ESCAPE: the escape is one character (ORA-01425) that stands only
-- before '%', '_' or itself (ORA-01424).
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_like(t text, pattern text, escape text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN length(escape) <> 1
                THEN "PLANT_ENGINE".ora_error('ORA-01425: escape character must be character string of length 1')::boolean
                WHEN strpos(regexp_replace(pattern, e || '[%_' || e || ']', '', 'g'), escape) > 0
                THEN "PLANT_ENGINE".ora_error('ORA-01424: missing or illegal character following the escape character')::boolean
                ELSE t LIKE pattern ESCAPE escape END
    FROM (SELECT regexp_replace(escape, '([^[:alnum:]])', '\\\1', 'g') AS e) quoted
$$;

-- A match parameter of Oracle's letters only (ORA-01760).
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_regexp_flags(flags text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN flags ~ '[^icnmx]' THEN "PLANT_ENGINE".ora_error('ORA-01760: illegal argument for function')
                ELSE flags END
$$;

-- A position or occurrence from 1 on (ORA-01428), as the whole number the server takes.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_regexp_count_argument(n numeric) RETURNS int
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN trunc(n) < 1
                THEN "PLANT_ENGINE".ora_error('ORA-01428: argument ''' || trunc(n) || ''' is out of range')::int
                ELSE least(trunc(n), 2147483647)::int END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_regexp_like(t text, pattern text, flags text DEFAULT NULL)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN flags IS NULL THEN oracle.regexp_like(t, pattern)
                ELSE oracle.regexp_like(t, pattern, "PLANT_ENGINE".ora_regexp_flags(flags)) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_regexp_count(t text, pattern text, pos numeric DEFAULT 1,
                                                           flags text DEFAULT NULL)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN flags IS NULL THEN oracle.regexp_count(t, pattern, "PLANT_ENGINE".ora_regexp_count_argument(pos))
                ELSE oracle.regexp_count(t, pattern, "PLANT_ENGINE".ora_regexp_count_argument(pos),
                                         "PLANT_ENGINE".ora_regexp_flags(flags)) END::numeric
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_regexp_substr(t text, pattern text, pos numeric DEFAULT 1,
                                                            occurrence numeric DEFAULT 1, flags text DEFAULT NULL,
                                                            subexpression numeric DEFAULT 0)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT nullif(oracle.regexp_substr(t, pattern, "PLANT_ENGINE".ora_regexp_count_argument(pos),
                                       "PLANT_ENGINE".ora_regexp_count_argument(occurrence),
                                       coalesce("PLANT_ENGINE".ora_regexp_flags(flags), ''), trunc(subexpression)::int), '')
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_regexp_instr(t text, pattern text, pos numeric DEFAULT 1,
                                                           occurrence numeric DEFAULT 1, return_option numeric DEFAULT 0,
                                                           flags text DEFAULT NULL, subexpression numeric DEFAULT 0)
RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT oracle.regexp_instr(t, pattern, "PLANT_ENGINE".ora_regexp_count_argument(pos),
                               "PLANT_ENGINE".ora_regexp_count_argument(occurrence), trunc(return_option)::int,
                               coalesce("PLANT_ENGINE".ora_regexp_flags(flags), ''), trunc(subexpression)::int)::numeric
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_regexp_replace(t text, pattern text, replacement text DEFAULT NULL,
                                                             pos numeric DEFAULT 1, occurrence numeric DEFAULT 0,
                                                             flags text DEFAULT NULL)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN t IS NULL THEN NULL WHEN pattern IS NULL THEN t
                ELSE nullif(oracle.regexp_replace(t, pattern, coalesce(replacement, ''),
                                                  "PLANT_ENGINE".ora_regexp_count_argument(pos), trunc(occurrence)::int,
                                                  coalesce("PLANT_ENGINE".ora_regexp_flags(flags), '')), '') END
$$;

-- ---- numbers ----

-- A NUMBER keeps 20 base-100 digits: 40 decimal ones, 39 when its first
-- base-100 digit is a single one (1.4 = 01.40), rounded half away from zero as
-- round() does; ORA-01426 from 1E126 on, zero below 1E-130. The server's numeric is exact, so
-- only a value of more than 38 digits has any to lose.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_number(n numeric) RETURNS numeric
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    digits text;
    exponent int;  -- n is 0.d1d2... x 10^exponent, d1 not zero
BEGIN
    IF abs(n) >= 1e126 THEN
        RAISE EXCEPTION USING MESSAGE = 'ORA-01426: numeric overflow', ERRCODE = 'P0001';
    ELSIF abs(n) < 1e-130 THEN  -- below the smallest NUMBER
        RETURN 0;
    END IF;
    digits := trim_scale(abs(n))::text;
    IF length(digits) <= 39 THEN
        RETURN n;
    ELSIF digits LIKE '0.%' THEN
        exponent := length(ltrim(substr(digits, 3), '0')) - length(digits) + 2;
    ELSE
        exponent := coalesce(nullif(strpos(digits, '.'), 0) - 1, length(digits));
    END IF;
    RETURN round(n, 40 - abs(exponent % 2) - exponent);
END $$;

-- NUMBER has no NaN: SQRT and POWER out of their domain are ORA-01428; zero
-- to a negative power is past NUMBER's range.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_sqrt(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN n < 0
                THEN "PLANT_ENGINE".ora_error('ORA-01428: argument ''' || "PLANT_ENGINE".ora_number_text(n)
                                              || ''' is out of range')::numeric
                ELSE sqrt(n) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_power(base numeric, exponent numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN base < 0 AND exponent <> trunc(exponent)
                THEN "PLANT_ENGINE".ora_error('ORA-01428: argument ''' || "PLANT_ENGINE".ora_number_text(base)
                                              || ''' is out of range')::numeric
                WHEN base = 0 AND exponent < 0
                THEN "PLANT_ENGINE".ora_error('ORA-01426: numeric overflow')::numeric
                ELSE power(base, exponent) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".plant_divisor(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN n = 0 THEN "PLANT_ENGINE".ora_error('ORA-01476: divisor is equal to zero')::numeric ELSE n END
$$;

-- a / b to more digits than a NUMBER keeps, for ora_number to round: the
-- server gives a quotient as many places as its dividend has (and no fewer
-- than 16 digits), so the dividend brings places for 44 digits of any quotient.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_divide(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT round(a, 44 + scale(a) + length(trunc(abs(b))::text)) / "PLANT_ENGINE".plant_divisor(b)
$$;

-- Whole-number functions of a NUMBER, also of a whole literal, which the
-- server would otherwise read as an integer and hand on as a float.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_ceil(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT ceil(n) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_floor(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT floor(n) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_abs(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT abs(n) $$;

-- TO_NUMBER of a text: blanks around it allowed, anything else not a number is ORA-01722.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_number(t text) RETURNS numeric
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
BEGIN
    IF t ~ '^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*$' THEN
        RETURN "PLANT_ENGINE".ora_number(btrim(t)::numeric);
    END IF;
    RAISE EXCEPTION USING MESSAGE = 'ORA-01722: invalid number', ERRCODE = 'P0001';
END $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_number(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT n $$;

-- TO_NUMBER(text, format): the text fits the format's sign, '$', digits, group
-- commas and point, or is ORA-01722; a format of other elements is ORA-01481.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_number(t text, format text) RETURNS numeric
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    model constant text := upper(format);
    i int := 1;
    c text;
    sign text := '';  -- '', leading 'S', trailing 'TS', 'MI' or 'PR'
    digit_seen boolean := false;
    dollar boolean := false;
    point boolean := false;
    groups boolean := false;
    last_integer_place text := '';
    integer_places int := 0;
    fraction_places int := 0;
    rest text := btrim(t, ' ');
    negative boolean := false;
    integer_part text;
    fraction_part text := '';
BEGIN
    IF t = '' THEN
        RETURN NULL;
    END IF;
    WHILE i <= length(model) LOOP
        c := substr(model, i, 2);
        IF sign NOT IN ('', 'S') THEN  -- a trailing sign ends the format
            PERFORM "PLANT_ENGINE".ora_error('ORA-01481: invalid number format model');
        ELSIF c = 'FM' AND NOT digit_seen THEN
            i := i + 2;
        ELSIF c = 'TM' AND NOT digit_seen AND NOT dollar AND sign = '' THEN
            IF substr(model, i + 2) NOT IN ('', '9') THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01481: invalid number format model');
            END IF;
            RETURN "PLANT_ENGINE".ora_to_number(t);
        ELSIF c IN ('MI', 'PR') AND sign = '' AND digit_seen THEN
            sign := c;
            i := i + 2;
        ELSE
            c := substr(model, i, 1);
            i := i + 1;
            IF c = 'B' AND NOT digit_seen THEN
                NULL;
            ELSIF c = '$' AND NOT dollar AND NOT point THEN
                dollar := true;
            ELSIF c = 'S' AND sign = '' THEN
                sign := CASE WHEN digit_seen THEN 'TS' ELSE 'S' END;
            ELSIF c IN ('9', '0') THEN
                IF point THEN fraction_places := fraction_places + 1; ELSE integer_places := integer_places + 1; END IF;
                digit_seen := true;
                last_integer_place := CASE WHEN point THEN last_integer_place ELSE c END;
            ELSIF c IN (',', 'G') AND digit_seen AND NOT point THEN
                groups := true;
                last_integer_place := ',';
            ELSIF c IN ('.', 'D') AND NOT point AND last_integer_place <> ',' THEN
                point := true;
            ELSE
                PERFORM "PLANT_ENGINE".ora_error('ORA-01481: invalid number format model');
            END IF;
        END IF;
    END LOOP;
    IF last_integer_place = ',' AND NOT point THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01481: invalid number format model');
    END IF;

    IF sign IN ('', 'S') AND left(rest, 1) = '-' THEN
        negative := true;
        rest := substr(rest, 2);
    ELSIF sign = 'S' AND left(rest, 1) = '+' THEN
        rest := substr(rest, 2);
    ELSIF sign IN ('TS', 'MI') AND right(rest, 1) = '-' THEN
        negative := true;
        rest := left(rest, -1);
    ELSIF sign = 'TS' AND right(rest, 1) = '+' THEN
        rest := left(rest, -1);
    ELSIF sign = 'PR' AND left(rest, 1) = '<' AND right(rest, 1) = '>' AND length(rest) > 1 THEN
        negative := true;
        rest := substr(rest, 2, length(rest) - 2);
    ELSIF sign IN ('S', 'TS') OR (sign = 'PR' AND left(rest, 1) = '<') THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01722: invalid number');
    END IF;
    IF dollar AND left(rest, 1) = '$' THEN
        rest := substr(rest, 2);
    END IF;
    integer_part := split_part(rest, '.', 1);
    IF strpos(rest, '.') > 0 THEN
        fraction_part := substr(rest, strpos(rest, '.') + 1);
    END IF;
    -- Commas stand between digits, and only where the format groups them.
    IF integer_part !~ '^([0-9][0-9,]*)?$' OR (NOT groups AND strpos(integer_part, ',') > 0)
       OR (strpos(rest, '.') > 0 AND NOT point) OR fraction_part !~ '^[0-9]*$' THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01722: invalid number');
    END IF;
    integer_part := replace(integer_part, ',', '');
    IF (integer_part = '' AND fraction_part = '') OR length(integer_part) > integer_places
       OR length(fraction_part) > fraction_places THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01722: invalid number');
    END IF;
    RETURN (CASE WHEN negative THEN '-' ELSE '' END || coalesce(nullif(integer_part, ''), '0') || '.' || fraction_part)::numeric;
END $$;

-- TO_CHAR(number, format) with the elements 9 0 . , D G $ B S MI PR FM and TM
-- (ORA-01481 for others): a number the format cannot hold is all '#', and '$'
-- stands right before the digits, wherever the format has it.
-- PostgreSQL's to_char does the rest.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_char_number(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT "PLANT_ENGINE".ora_long_number_text(n) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_char_number(n numeric, format text) RETURNS text
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
BEGIN
    RETURN CASE WHEN upper(format) ~ '^(FM)?TM9?$' THEN "PLANT_ENGINE".ora_long_number_text(n)
                WHEN regexp_replace(upper(format), '^FM|MI$|PR$', '', 'g') !~ '^[09.,DG$BS]*$'
                  OR upper(format) ~ '[.D].*[.D]'
                THEN "PLANT_ENGINE".ora_error('ORA-01481: invalid number format model')
                WHEN strpos(to_char(n, replace(format, '$', '')), '#') > 0
                THEN repeat('#', length(regexp_replace(format, '^FM', '', 'i')) + 1)
                WHEN n = 0 AND strpos(upper(format), 'B') > 0  -- B: a zero is blank
                THEN nullif(repeat(' ', CASE WHEN upper(format) LIKE 'FM%' THEN 0 ELSE length(format) END), '')
                WHEN strpos(format, '$') > 0
                THEN regexp_replace(to_char(n, replace(format, '$', '')), '([0-9.])', '$\1')
                -- FM keeps a point that ends the format
                WHEN upper(format) ~ '^FM.*[.D]$' THEN regexp_replace(to_char(n, format), '([^.])$', '\1.')
                ELSE nullif(to_char(n, format), '') END;
END $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_round_number(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT round(n, numeric_larger(numeric_smaller(trunc(places), 1000), -1000)::int) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_trunc_number(n numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trunc(n, numeric_larger(numeric_smaller(trunc(places), 1000), -1000)::int) $$;

-- MOD(a, 0) is a.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_sign(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT sign(n) $$;

-- CAST(x AS NUMBER(p,s)) and NUMBER(p,s) columns: rounded to the scale, ORA-01438 past the precision.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_cast_number(n numeric, digits numeric, places numeric)
RETURNS numeric LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN abs(round(n, places::int)) >= power(10::numeric, digits - places)
                THEN "PLANT_ENGINE".ora_error('ORA-01438: value larger than specified precision allowed for this column')::numeric
                ELSE round(n, places::int) END
$$;

-- ---- dates (timestamp(0): a DATE keeps whole seconds) ----

-- The session's NLS_DATE_FORMAT, as ALTER SESSION set it.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".nls_date_format() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT coalesce(nullif(current_setting('plant.nls_date_format', true), ''), 'DD/MM/YYYY')
$$;

-- A datetime format model read into its elements, each 'NAME=as written'
-- ('=text' for text). Names match in any letter case, the longest first ("MONTH"
-- before "MON"). ORA-01821 for letters that are no element.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_date_format_elements(format text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    names constant text[] := ARRAY['SSSSS', 'MONTH', 'A.M.', 'P.M.', 'A.D.', 'B.C.', 'HH24', 'HH12', 'YYYY', 'RRRR',
                                   'IYYY', 'YYY', 'DDD', 'DAY', 'MON', 'HH', 'YY', 'RR', 'MM', 'MI', 'SS', 'DD', 'DY',
                                   'AM', 'PM', 'AD', 'BC', 'CC', 'IW', 'WW', 'RM', 'FM', 'FX', 'Y', 'D', 'Q', 'W', 'J'];
    elements text[] := '{}';
    piece text;
BEGIN
    -- Of the alternatives the longest matches.
    FOREACH piece IN ARRAY ARRAY(
            SELECT m[1] FROM regexp_matches(format, '("[^"]*"|' || replace(array_to_string(names, '|'), '.', '\.')
                                                    || '|.)', 'gi') WITH ORDINALITY r(m, position)
             ORDER BY position) LOOP
        IF piece = '"' OR (piece ~ '^[A-Za-z0-9]' AND NOT upper(piece) = ANY(names)) THEN
            PERFORM "PLANT_ENGINE".ora_error('ORA-01821: date format not recognized');
        ELSIF piece ~ '^[A-Za-z0-9]' THEN
            elements := elements || (upper(piece) || '=' || piece);
        ELSE
            piece := CASE WHEN piece ~ '^"' THEN substr(piece, 2, length(piece) - 2) ELSE piece END;
            IF elements[cardinality(elements)] LIKE '=%' THEN  -- text next to text
                elements[cardinality(elements)] := elements[cardinality(elements)] || piece;
            ELSE
                elements := elements || ('=' || piece);
            END IF;
        END IF;
    END LOOP;
    RETURN elements;
END $$;

-- How many digits a numeric element reads; 0 for the others.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_date_element_digits(element text) RETURNS int
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN element IN ('D', 'Y') THEN 1
                WHEN element IN ('DD', 'HH', 'HH12', 'HH24', 'MI', 'MM', 'SS', 'YY', 'RR') THEN 2
                WHEN element IN ('DDD', 'YYY') THEN 3 WHEN element IN ('YYYY', 'RRRR') THEN 4
                WHEN element = 'SSSSS' THEN 5 WHEN element = 'J' THEN 7 ELSE 0 END
$$;

-- An Oracle format model as PostgreSQL's to_char reads it: FM switches fill mode
-- on and off for every element after it (PostgreSQL's FM holds for one), RR is
-- YY, and text is quoted. Spelled words take the letter case they are written in.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_date_format_for_server(format text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $$
DECLARE
    token text;
    element text;
    written text;
    letters text;
    fill boolean := false;
    result text := '';
BEGIN
    FOREACH token IN ARRAY "PLANT_ENGINE".ora_date_format_elements(format) LOOP
        element := split_part(token, '=', 1);
        written := substr(token, strpos(token, '=') + 1);
        IF element = '' THEN
            result := result || '"' || replace(replace(written, '\', '\\'), '"', '\"') || '"';
            CONTINUE;
        ELSIF element = 'FM' THEN
            fill := NOT fill;
            CONTINUE;
        ELSIF element = 'FX' THEN
            CONTINUE;
        END IF;
        element := CASE element WHEN 'RR' THEN 'YY' WHEN 'RRRR' THEN 'YYYY' ELSE element END;
        letters := regexp_replace(written, '[^A-Za-z0-9]', '', 'g');
        IF element IN ('MONTH', 'MON', 'DAY', 'DY', 'AM', 'PM', 'A.M.', 'P.M.', 'AD', 'BC', 'A.D.', 'B.C.', 'RM') THEN
            IF substr(letters, 1, 1) ~ '[a-z]' THEN
                element := lower(element);
            ELSIF substr(letters, 2, 1) ~ '[a-z]' AND element IN ('MONTH', 'MON', 'DAY', 'DY') THEN
                element := initcap(element);
            END IF;
        END IF;
        result := result || CASE WHEN fill THEN 'FM' ELSE '' END || element;
    END LOOP;
    RETURN result;
END $$;

-- Not STRICT, so that it is inlined and a constant format is read once.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_char_date(d timestamp, format text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT nullif(to_char(d, "PLANT_ENGINE".ora_date_format_for_server(format)), '')
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_char_date(d timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT "PLANT_ENGINE".ora_to_char_date(d, "PLANT_ENGINE".nls_date_format())
$$;

-- TO_DATE with Oracle's lenient reading: any punctuation matches any (or none),
-- a number ends at a non-digit, time elements at the end may be left out, a
-- missing year or month is the current one and a missing day the first; FX
-- asks for an exact match. Each field must be valid, each ORA- error its own.
-- `model` is the format's elements (ora_date_format_elements).
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_read_date(t text, model text[]) RETURNS timestamp
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    months constant text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST',
                                    'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER'];
    roman_months constant text[] := ARRAY['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X', 'XI', 'XII'];
    time_elements constant text[] := ARRAY['HH', 'HH12', 'HH24', 'MI', 'SS', 'SSSSS', 'AM', 'PM', 'A.M.', 'P.M.', '',
                                           'FM', 'FX'];
    today constant timestamp := localtimestamp;
    this_year constant int := extract(year FROM today);
    upper_t constant text := upper(t);
    element text;
    word text;  -- a name read from the text
    pos int := 1;
    exact boolean := false;
    digits int;
    number_follows boolean;
    start int;
    v int;
    earlier int;  -- the field's value read before
    c text;
    y int; mon int; d int; doy int; h24 int; h12 int; mi int; s int; sod int; jul int;
    pm boolean;
    weekday boolean := false;
    day_count date;
BEGIN
    FOR k IN 1 .. cardinality(model) LOOP
        element := split_part(model[k], '=', 1);
        IF NOT exact THEN
            WHILE substr(t, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
        END IF;
        IF pos > length(t) AND element <> '' THEN
            FOR later IN k .. cardinality(model) LOOP
                IF NOT split_part(model[later], '=', 1) = ANY(time_elements) THEN
                    PERFORM "PLANT_ENGINE".ora_error('ORA-01840: input value not long enough for date format');
                END IF;
            END LOOP;
            EXIT;
        END IF;
        word := NULL;
        IF element = '' THEN
            FOREACH c IN ARRAY regexp_split_to_array(substr(model[k], 2), '') LOOP
                IF exact OR c ~ '[A-Za-z0-9]' THEN
                    IF pos > length(t) OR upper(substr(t, pos, 1)) <> upper(c) THEN
                        PERFORM "PLANT_ENGINE".ora_error('ORA-01861: literal does not match format string');
                    END IF;
                    pos := pos + 1;
                ELSIF c = ' ' THEN
                    WHILE substr(t, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
                ELSIF pos <= length(t) AND substr(t, pos, 1) !~ '[A-Za-z0-9]' THEN
                    pos := pos + 1;  -- any punctuation stands for any other; it may also be left out
                END IF;
            END LOOP;
        ELSIF element = 'FM' THEN
            NULL;
        ELSIF element = 'FX' THEN
            exact := NOT exact;
        ELSIF element IN ('AD', 'BC', 'A.D.', 'B.C.') THEN
            word := substring(substr(upper_t, pos) FROM
                              CASE WHEN length(element) = 2 THEN '^(AD|BC)' ELSE '^(A\.D\.|B\.C\.)' END);
            IF word IS NULL THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01856: BC/B.C. or AD/A.D. required');
            ELSIF word LIKE 'B%' THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
            END IF;
        ELSIF element IN ('AM', 'PM', 'A.M.', 'P.M.') THEN
            word := substring(substr(upper_t, pos) FROM '^(AM|PM|A\.M\.|P\.M\.)');
            IF word IS NULL THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01855: AM/A.M. or PM/P.M. required');
            ELSIF pm IS NOT NULL THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01810: format code appears twice');
            END IF;
            pm := word LIKE 'P%';
        ELSIF element IN ('DAY', 'DY') THEN
            word := substring(substr(upper_t, pos) FROM
                              '^(SUNDAY|MONDAY|TUESDAY|WEDNESDAY|THURSDAY|FRIDAY|SATURDAY|SUN|MON|TUE|WED|THU|FRI|SAT)');
            IF word IS NULL THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01846: not a valid day of the week');
            ELSIF weekday THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01810: format code appears twice');
            END IF;
            weekday := true;
        ELSIF element IN ('MONTH', 'MON', 'RM') OR (element = 'MM' AND substr(t, pos, 1) !~ '[0-9]') THEN
            IF element = 'RM' THEN  -- of the numerals the longest matches: VIII, not V
                word := substring(substr(upper_t, pos) FROM '^(I|II|III|IV|V|VI|VII|VIII|IX|X|XI|XII)');
                v := array_position(roman_months, word);
            ELSE
                word := substring(substr(upper_t, pos) FROM '^(' || array_to_string(months, '|') || '|'
                                  || array_to_string(ARRAY(SELECT left(m, 3) FROM unnest(months) m), '|') || ')');
                v := coalesce(array_position(months, word), (strpos('JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC', word) + 2) / 3);
            END IF;
            IF word IS NULL THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01843: not a valid month');
            ELSIF mon IS NOT NULL THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01810: format code appears twice');
            END IF;
            mon := v;
        ELSIF element IN ('CC', 'Q', 'W', 'WW', 'IW', 'IYYY') THEN
            PERFORM "PLANT_ENGINE".ora_error('ORA-01820: format code cannot appear in date input format');
        ELSE
            digits := "PLANT_ENGINE".ora_date_element_digits(element);
            -- Without a number right after it, a two-digit year takes up to four digits.
            IF element IN ('YY', 'RR') AND NOT exact THEN
                number_follows := false;
                FOR later IN k + 1 .. cardinality(model) LOOP
                    CONTINUE WHEN split_part(model[later], '=', 1) IN ('FM', 'FX');
                    number_follows := "PLANT_ENGINE".ora_date_element_digits(split_part(model[later], '=', 1)) > 0;
                    EXIT;
                END LOOP;
                IF NOT number_follows THEN
                    digits := 4;
                END IF;
            END IF;
            start := pos;
            v := 0;
            WHILE pos - start < digits AND substr(t, pos, 1) ~ '[0-9]' LOOP
                v := v * 10 + ascii(substr(t, pos, 1)) - 48;
                pos := pos + 1;
            END LOOP;
            IF pos = start THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01858: a non-numeric character was found where a numeric was expected');
            ELSIF exact AND pos - start < digits THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01862: the numeric value does not match the length of the format item');
            END IF;
            earlier := CASE WHEN element IN ('Y', 'YY', 'YYY', 'YYYY', 'RR', 'RRRR') THEN y
                            WHEN element = 'D' THEN CASE WHEN weekday THEN 1 END
                            WHEN element = 'MM' THEN mon WHEN element = 'DD' THEN d WHEN element = 'DDD' THEN doy
                            WHEN element IN ('HH', 'HH12') THEN h12 WHEN element = 'HH24' THEN h24
                            WHEN element = 'MI' THEN mi WHEN element = 'SS' THEN s WHEN element = 'SSSSS' THEN sod
                            ELSE jul END;
            IF element = 'D' AND v NOT BETWEEN 1 AND 7 THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01846: not a valid day of the week');
            ELSIF earlier IS NOT NULL THEN
                PERFORM "PLANT_ENGINE".ora_error('ORA-01810: format code appears twice');
            END IF;
            CASE
                WHEN element = 'D' THEN weekday := true;
                WHEN element = 'Y' THEN y := this_year / 10 * 10 + v;
                WHEN element = 'YYY' THEN y := this_year / 1000 * 1000 + v;
                WHEN element IN ('YY', 'RR', 'YYYY', 'RRRR') AND (element = 'YYYY' OR pos - start > 2) THEN y := v;
                WHEN element = 'YY' THEN y := this_year / 100 * 100 + v;
                WHEN element IN ('RR', 'RRRR') THEN  -- the two-digit year nearest this one
                    y := this_year / 100 * 100 + v + CASE WHEN v < 50 AND this_year % 100 >= 50 THEN 100
                                                          WHEN v >= 50 AND this_year % 100 < 50 THEN -100 ELSE 0 END;
                WHEN element = 'MM' THEN mon := v;
                WHEN element = 'DD' THEN d := v;
                WHEN element = 'DDD' THEN doy := v;
                WHEN element IN ('HH', 'HH12') THEN h12 := v;
                WHEN element = 'HH24' THEN h24 := v;
                WHEN element = 'MI' THEN mi := v;
                WHEN element = 'SS' THEN s := v;
                WHEN element = 'SSSSS' THEN sod := v;
                ELSE jul := v;
            END CASE;
        END IF;
        pos := pos + coalesce(length(word), 0);
    END LOOP;
    WHILE substr(t, pos, 1) = ' ' LOOP pos := pos + 1; END LOOP;
    IF pos <= length(t) THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01830: date format picture ends before converting entire input string');
    END IF;

    y := coalesce(y, this_year);
    IF y NOT BETWEEN 1 AND 9999 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
    END IF;
    mon := coalesce(mon, extract(month FROM today)::int);
    IF mon NOT BETWEEN 1 AND 12 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01843: not a valid month');
    END IF;
    d := coalesce(d, 1);
    IF d NOT BETWEEN 1 AND 31 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01847: day of month must be between 1 and last day of month');
    ELSIF d > extract(day FROM make_date(y, mon, 1) + interval '1 month' - interval '1 day') THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01839: date not valid for month specified');
    END IF;
    day_count := make_date(y, mon, d);
    IF doy IS NOT NULL THEN
        IF doy NOT BETWEEN 1 AND extract(doy FROM make_date(y, 12, 31)) THEN
            PERFORM "PLANT_ENGINE".ora_error('ORA-01848: day of year must be between 1 and 365 (366 for leap year)');
        END IF;
        day_count := make_date(y, 1, 1) + doy - 1;
    END IF;
    IF jul IS NOT NULL THEN
        IF jul < 1721426 THEN  -- 1 January of year 1
            PERFORM "PLANT_ENGINE".ora_error('ORA-01854: julian date must be between 1 and 5373484');
        END IF;
        day_count := date '0001-01-01' + (jul - 1721426);
    END IF;

    IF h24 IS NOT NULL AND pm IS NOT NULL THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01818: ''HH24'' precludes use of meridian indicator');
    ELSIF h24 > 23 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01850: hour must be between 0 and 23');
    ELSIF h12 NOT BETWEEN 1 AND 12 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01849: hour must be between 1 and 12');
    ELSIF mi > 59 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01851: minutes must be between 0 and 59');
    ELSIF s > 59 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01852: seconds must be between 0 and 59');
    ELSIF sod > 86399 THEN
        PERFORM "PLANT_ENGINE".ora_error('ORA-01853: seconds in day must be between 0 and 86399');
    END IF;
    IF sod IS NOT NULL THEN
        RETURN day_count + make_interval(secs => sod);
    END IF;
    RETURN day_count + make_interval(hours => coalesce(h24, h12 % 12 + CASE WHEN pm THEN 12 ELSE 0 END, 0),
                                     mins => coalesce(mi, 0), secs => coalesce(s, 0));
END $$;

-- Not STRICT, so that it is inlined and a constant format is read once.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_date(t text, format text) RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT "PLANT_ENGINE".ora_read_date(nullif(t, ''), "PLANT_ENGINE".ora_date_format_elements(format))
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_date(t text) RETURNS timestamp(0)
LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT "PLANT_ENGINE".ora_to_date(t, "PLANT_ENGINE".nls_date_format()) $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_to_date(d timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT d::timestamp(0) $$;

-- date + days, date - date in days.
-- A DATE stays within years -4712 to 9999: ORA-01841 beyond.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_date(d timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN d >= timestamp '10000-01-01 00:00:00' OR d < timestamp '4712-01-01 00:00:00 BC'
                THEN "PLANT_ENGINE".ora_error('ORA-01841: (full) year must be between -4713 and +9999, and not be 0')::timestamp
                ELSE d END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_date_plus(d timestamp, days numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN abs(days) > 5300000  -- past any two dates a DATE holds
                THEN "PLANT_ENGINE".ora_error('ORA-01841: (full) year must be between -4713 and +9999, and not be 0')::timestamp
                ELSE "PLANT_ENGINE".ora_date(d + make_interval(secs => round(days * 86400)::double precision)) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_days_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT "PLANT_ENGINE".ora_number("PLANT_ENGINE".ora_divide(extract(epoch FROM a - b), 86400))
$$;

-- A unit of TRUNC and ROUND of a date, in upper case: ORA-01821 for one Oracle does not know.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_date_unit(unit text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN upper(unit) = ANY (ARRAY['CC', 'SCC', 'SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y', 'IYYY',
                                              'IYY', 'IY', 'I', 'Q', 'MONTH', 'MON', 'MM', 'RM', 'WW', 'IW', 'W', 'DDD',
                                              'DD', 'J', 'DAY', 'DY', 'D', 'HH', 'HH12', 'HH24', 'MI'])
                THEN upper(unit)
                ELSE "PLANT_ENGINE".ora_error('ORA-01821: date format not recognized') END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_trunc_date(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT oracle.trunc(d, "PLANT_ENGINE".ora_date_unit(unit))::timestamp(0) $$;

-- A week rounds up from half way through it (orafce takes the week before).
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_round_date(d timestamp, unit text DEFAULT 'DD') RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN u NOT IN ('WW', 'IW', 'W', 'DAY', 'DY', 'D') THEN oracle.round(d, u)::timestamp(0)
                WHEN d < week + interval '3 days 12 hours' THEN week
                ELSE week + interval '7 days' END
    FROM (SELECT u, oracle.trunc(d, u)::timestamp(0) AS week
          FROM (SELECT "PLANT_ENGINE".ora_date_unit(unit) AS u) named) started
$$;

-- ADD_MONTHS keeps the time; the last day of a month stays the last day.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_add_months(d timestamp, months numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN abs(months) > 120000  -- past any two dates a DATE holds
                THEN "PLANT_ENGINE".ora_error('ORA-01841: (full) year must be between -4713 and +9999, and not be 0')::timestamp
                ELSE "PLANT_ENGINE".ora_date(oracle.add_months(d::date, trunc(months)::int) + d::time) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_last_day(d timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT (oracle.last_day(d::date) + d::time)::timestamp(0) $$;

-- NEXT_DAY: the first day after d of the day named by the name's first three
-- letters, at the same time.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_next_day(d timestamp, day_name text) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN w IS NULL THEN "PLANT_ENGINE".ora_error('ORA-01846: not a valid day of the week')::timestamp(0)
                ELSE (d + make_interval(days => (w - 1 - extract(dow FROM d)::int + 6) % 7 + 1))::timestamp(0) END
    FROM (SELECT array_position(ARRAY['SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'], upper(left(day_name, 3))) AS w) named
$$;

-- Whole months when both days are the same day of the month or both the last
-- day of theirs; else the part of a month counts days of 31 with their time.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN extract(day FROM a) = extract(day FROM b)
                  OR (a::date = oracle.last_day(a::date) AND b::date = oracle.last_day(b::date))
                THEN ((extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b))
                ELSE (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
                     + (extract(day FROM a) - extract(day FROM b)
                        + extract(epoch FROM a::time - b::time) / 86400) / 31 END
$$;

-- date + INTERVAL 'n' MONTH / YEAR: a day the month does not have is ORA-01839.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_add_interval_months(d timestamp, months numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN extract(day FROM d + make_interval(months => months::int)) <> extract(day FROM d)
                THEN "PLANT_ENGINE".ora_error('ORA-01839: date not valid for month specified')::timestamp(0)
                ELSE (d + make_interval(months => months::int))::timestamp(0) END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_extract(field text, d timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE field WHEN 'YEAR' THEN extract(year FROM d) WHEN 'MONTH' THEN extract(month FROM d)
                      WHEN 'DAY' THEN extract(day FROM d) WHEN 'HOUR' THEN extract(hour FROM d)
                      WHEN 'MINUTE' THEN extract(minute FROM d) ELSE trunc(extract(second FROM d)) END
$$;

-- ---- intervals ----

-- An interval that arithmetic gave, as Oracle shows its type INTERVAL DAY(9) TO
-- SECOND(9) (+000000001 02:00:00.000000000) or INTERVAL YEAR(9) TO MONTH (+000000001-06).
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_day_second_interval(days numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN n < 0 THEN '-' ELSE '+' END || lpad(div(abs(n), 86400000000000)::text, 9, '0') || ' '
           || lpad(div(mod(abs(n), 86400000000000), 3600000000000)::text, 2, '0') || ':'
           || lpad(div(mod(abs(n), 3600000000000), 60000000000)::text, 2, '0') || ':'
           || lpad(div(mod(abs(n), 60000000000), 1000000000)::text, 2, '0') || '.'
           || lpad(mod(abs(n), 1000000000)::text, 9, '0')
    FROM (SELECT round(days * 86400000000000) AS n) nanoseconds
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_year_month_interval(months numeric) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
    SELECT CASE WHEN m < 0 THEN '-' ELSE '+' END || lpad(div(abs(m), 12)::text, 9, '0') || '-'
           || lpad(mod(abs(m), 12)::text, 2, '0')
    FROM (SELECT trunc(months) AS m) whole
$$;

-- ---- AVG: a mean of NUMBER's digits, where the server's avg keeps 16 to 20 ----

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_avg_step(held numeric[], v numeric) RETURNS numeric[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v IS NULL THEN held ELSE ARRAY[held[1] + v, held[2] + 1] END
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_avg_mean(held numeric[]) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN held[2] > 0 THEN "PLANT_ENGINE".ora_number("PLANT_ENGINE".ora_divide(held[1], held[2])) END
$$;

CREATE OR REPLACE AGGREGATE "PLANT_ENGINE".ora_avg(numeric) (
    SFUNC = "PLANT_ENGINE".ora_avg_step, STYPE = numeric[], FINALFUNC = "PLANT_ENGINE".ora_avg_mean, INITCOND = '{0,0}');

-- ---- COUNT, SUM and AVG (DISTINCT ...) over a partition: windows take no DISTINCT ----

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_distinct_count(held anycompatiblearray) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT count(DISTINCT v) FROM unnest(held) v
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_distinct_sum(held numeric[]) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT sum(DISTINCT v) FROM unnest(held) v
$$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".ora_distinct_avg(held numeric[]) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
    SELECT "PLANT_ENGINE".ora_number("PLANT_ENGINE".ora_divide(sum(DISTINCT v), count(DISTINCT v))) FROM unnest(held) v
$$;

CREATE OR REPLACE AGGREGATE "PLANT_ENGINE".ora_count_distinct(anycompatible) (
    SFUNC = array_append, STYPE = anycompatiblearray, FINALFUNC = "PLANT_ENGINE".ora_distinct_count, INITCOND = '{}');
CREATE OR REPLACE AGGREGATE "PLANT_ENGINE".ora_sum_distinct(numeric) (
    SFUNC = array_append, STYPE = numeric[], FINALFUNC = "PLANT_ENGINE".ora_distinct_sum, INITCOND = '{}');
CREATE OR REPLACE AGGREGATE "PLANT_ENGINE".ora_avg_distinct(numeric) (
    SFUNC = array_append, STYPE = numeric[], FINALFUNC = "PLANT_ENGINE".ora_distinct_avg, INITCOND = '{}');

-- ---- password-protected roles ----

-- A login is no member of a role that has a password. The role's password
-- never reaches the server, not even as a parameter a log would show: the
-- server keeps a stored key made from it (SCRAM's, RFC 5802), role_challenge
-- hands the session a challenge for one use, and enable_role takes the proof
-- only the password makes from it. Then it makes the role a member of one of
-- the login's gates for the rest of the transaction only, long enough for the
-- caller's SET ROLE: a deferred trigger takes the membership back at commit,
-- and a transaction that fails or dies never had it. The session keeps the
-- role it set. Each session takes a gate no other session is using, so that
-- sessions enabling the role at once never wait for each other. Gates hold no
-- rights; every login of a role is a member of each. Only plant_role_guard
-- reads the keys and grants the roles; it holds each role WITH ADMIN OPTION.
DO $$ BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'plant_role_guard') THEN
        CREATE ROLE plant_role_guard NOLOGIN NOINHERIT;
    END IF;
    FOR gate IN 0..15 LOOP
        IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'plant_gate_' || gate) THEN
            EXECUTE format('CREATE ROLE %I NOLOGIN NOINHERIT', 'plant_gate_' || gate);
        END IF;
    END LOOP;
END $$;
GRANT plant_role_guard TO CURRENT_USER;  -- an owner that is no superuser may then hand it the functions
CREATE SCHEMA IF NOT EXISTS "PLANT_ROLES";
REVOKE ALL ON SCHEMA "PLANT_ROLES" FROM PUBLIC;
GRANT USAGE ON SCHEMA "PLANT_ROLES" TO plant_role_guard;
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA "PLANT_ROLES";
-- Kept bcrypt hashes of the password, which had to travel to be checked.
DROP TABLE IF EXISTS "PLANT_ROLES".role_passwords, "PLANT_ROLES".enabled_roles CASCADE;
CREATE TABLE IF NOT EXISTS "PLANT_ROLES".role_keys (role_name text PRIMARY KEY, salt bytea NOT NULL,
  iterations int NOT NULL, stored_key bytea NOT NULL);
CREATE TABLE IF NOT EXISTS "PLANT_ROLES".role_grants (role_name text NOT NULL, login_name text NOT NULL,
  PRIMARY KEY (role_name, login_name));
-- One open challenge per session, known by its process and its client's address.
CREATE TABLE IF NOT EXISTS "PLANT_ROLES".role_challenges (session_pid int PRIMARY KEY, client text NOT NULL,
  role_name text NOT NULL, challenge bytea NOT NULL, made timestamptz NOT NULL);
CREATE TABLE IF NOT EXISTS "PLANT_ROLES".gates_opened (role_name text NOT NULL, gate_name text NOT NULL);
GRANT SELECT ON "PLANT_ROLES".role_keys, "PLANT_ROLES".role_grants TO plant_role_guard;
GRANT SELECT, INSERT, UPDATE, DELETE ON "PLANT_ROLES".role_challenges, "PLANT_ROLES".gates_opened
  TO plant_role_guard;
DROP FUNCTION IF EXISTS "PLANT_ENGINE".enable_role(text, text);

CREATE OR REPLACE FUNCTION "PLANT_ROLES".this_client() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT coalesce(host(inet_client_addr()) || ':' || inet_client_port(), 'local') $$;

CREATE OR REPLACE FUNCTION "PLANT_ENGINE".role_challenge(wanted text, OUT salt text, OUT iterations int,
  OUT challenge text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    fresh bytea := "PLANT_ROLES".gen_random_bytes(32);
BEGIN
    SELECT encode(k.salt, 'hex'), k.iterations INTO salt, iterations FROM "PLANT_ROLES".role_keys k
    JOIN "PLANT_ROLES".role_grants g ON g.role_name = k.role_name AND g.login_name = session_user
    WHERE k.role_name = wanted;
    IF NOT FOUND THEN
        -- The grant is the last thing a plant's making writes.
        IF NOT EXISTS (SELECT FROM "PLANT_ROLES".role_grants) THEN
            RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = format('ORA-01122: database file failed verification'
                ' check: the plant database %s is a half-made plant (its creation did not finish); its owner drops'
                ' it and creates it again', current_database());
        END IF;
        RAISE EXCEPTION USING MESSAGE = format('ORA-01924: role ''%s'' not granted or does not exist', wanted),
                              ERRCODE = 'P0001';
    END IF;
    INSERT INTO "PLANT_ROLES".role_challenges
    VALUES (pg_backend_pid(), "PLANT_ROLES".this_client(), wanted, fresh, clock_timestamp())
    ON CONFLICT (session_pid) DO UPDATE SET client = excluded.client, role_name = excluded.role_name,
        challenge = excluded.challenge, made = excluded.made;
    challenge := encode(fresh, 'hex');
END $$;

-- False for a wrong proof, or none asked for: the challenge is used up either
-- way, so that the caller's commit ends it.
CREATE OR REPLACE FUNCTION "PLANT_ENGINE".enable_role(proof text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    asked "PLANT_ROLES".role_challenges;
    stored bytea;
    client_key bytea;
    signature bytea;
    gate text;
BEGIN
    DELETE FROM "PLANT_ROLES".role_challenges WHERE session_pid = pg_backend_pid() RETURNING * INTO asked;
    IF NOT FOUND OR asked.client <> "PLANT_ROLES".this_client() OR asked.made < clock_timestamp() - interval '1 minute'
       OR proof !~ '^[0-9A-Fa-f]{64}$' THEN
        RETURN false;
    END IF;
    SELECT k.stored_key INTO stored FROM "PLANT_ROLES".role_keys k
    JOIN "PLANT_ROLES".role_grants g ON g.role_name = k.role_name AND g.login_name = session_user
    WHERE k.role_name = asked.role_name;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    client_key := decode(proof, 'hex');
    signature := "PLANT_ROLES".hmac(asked.challenge, stored, 'sha256');
    FOR i IN 0..length(client_key) - 1 LOOP
        client_key := set_byte(client_key, i, get_byte(client_key, i) # get_byte(signature, i));
    END LOOP;
    IF "PLANT_ROLES".digest(client_key, 'sha256') <> stored THEN
        RETURN false;
    END IF;
    FOR i IN 0..15 LOOP
        gate := 'plant_gate_' || (pg_backend_pid() + i) % 16;
        EXIT WHEN pg_try_advisory_xact_lock(7362513, (pg_backend_pid() + i) % 16);
        gate := NULL;
    END LOOP;
    IF gate IS NULL THEN  -- sixteen sessions enabling at this moment: wait for one
        gate := 'plant_gate_' || pg_backend_pid() % 16;
        PERFORM pg_advisory_xact_lock(7362513, pg_backend_pid() % 16);
    END IF;
    EXECUTE format('GRANT %I TO %I', asked.role_name, gate);
    INSERT INTO "PLANT_ROLES".gates_opened VALUES (asked.role_name, gate);
    RETURN true;
END $$;

CREATE OR REPLACE FUNCTION "PLANT_ROLES".take_back_role() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    EXECUTE format('REVOKE %I FROM %I', NEW.role_name, NEW.gate_name);
    DELETE FROM "PLANT_ROLES".gates_opened WHERE role_name = NEW.role_name AND gate_name = NEW.gate_name;
    RETURN NULL;
END $$;

DROP TRIGGER IF EXISTS take_back_at_commit ON "PLANT_ROLES".gates_opened;
CREATE CONSTRAINT TRIGGER take_back_at_commit AFTER INSERT ON "PLANT_ROLES".gates_opened
DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "PLANT_ROLES".take_back_role();

ALTER FUNCTION "PLANT_ENGINE".role_challenge(text) OWNER TO plant_role_guard;
ALTER FUNCTION "PLANT_ENGINE".enable_role(text) OWNER TO plant_role_guard;
ALTER FUNCTION "PLANT_ROLES".take_back_role() OWNER TO plant_role_guard;
ALTER FUNCTION "PLANT_ROLES".this_client() OWNER TO plant_role_guard;
REVOKE ALL ON FUNCTION "PLANT_ROLES".take_back_role() FROM PUBLIC;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA "PLANT_ENGINE" TO PUBLIC;
