/*
 * Translates Jet SQL into SQLite's dialect. TranslateSql cuts the text into tokens, chooses a path
 * by the first word and lets Rewriter turn ranges of tokens into SQLite text; inserts and updates
 * also wrap values in jet_store calls, using column types from the catalog. The token list closes
 * with an End token, whose index doubles as "not found" in the searches. Several shapes the
 * helpers do not recognise are passed on merely rewritten, so that SQLite reports the error.
 * SplitSelect instead cuts the untranslated text at token positions, and JoinSelect puts such
 * parts together again.
 */
#include "platform/daoengine/JetSql.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/daoengine/JetTypes.h"

namespace jet {

namespace {

// For names, literals and dates, text excludes the delimiters. The pos member is the byte offset
// where the token starts in the source, opening delimiter included; SplitSelect cuts the text by
// it.
struct Token {
    enum Kind { Ident, Quoted, Number, Str, Date, Op, End } kind = End;
    std::string text;   // identifier / name / literal content / operator
    size_t pos = 0;
};

// Bytes from 0x80 up count as letters, which keeps names in multi-byte UTF-8 whole. A "$" is
// accepted only after the first character.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80 || c == '$'; }

[[noreturn]] void SyntaxError(ErrorLog* log, const std::string& source, int number, const std::string& text)
{
    Raise(log, number, source, {text});
}

// Keywords come out as plain Ident tokens, because whether a word is one can depend on the token
// after it (see IsKeyword). Even an empty text yields the End token.
std::vector<Token> Tokenize(const std::string& s, ErrorLog* log, const std::string& source, int syntaxNumber)
{
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) { ++i; continue; }
        Token t;
        t.pos = i;
        if (IsIdentStart(c)) {
            size_t j = i;
            while (j < n && IsIdentChar(static_cast<unsigned char>(s[j]))) ++j;
            t.kind = Token::Ident;
            t.text = s.substr(i, j - i);
            i = j;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i;
            while (j < n && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
            // An exponent is taken only when a digit follows it: 1.5E-3 is one number, while 2e
            // becomes the number 2 and the name e.
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                }
            }
            t.kind = Token::Number;
            t.text = s.substr(i, j - i);
            i = j;
        } else if (c == '"' || c == '\'') {
            // Either quote opens a literal; the same quote doubled stands for itself.
            const char q = static_cast<char>(c);
            size_t j = i + 1;
            std::string v;
            for (;;) {
                if (j >= n) SyntaxError(log, source, syntaxNumber, s.substr(i));
                if (s[j] == q) {
                    if (j + 1 < n && s[j + 1] == q) { v += q; j += 2; continue; }
                    ++j;
                    break;
                }
                v += s[j++];
            }
            t.kind = Token::Str;
            t.text = v;
            i = j;
        } else if (c == '[') {
            // Brackets have no escape: the name runs to the next "]", whatever stands between.
            const size_t close = s.find(']', i + 1);
            if (close == std::string::npos) SyntaxError(log, source, syntaxNumber, s.substr(i));
            t.kind = Token::Quoted;
            t.text = s.substr(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == '#') {
            const size_t close = s.find('#', i + 1);
            if (close == std::string::npos) SyntaxError(log, source, syntaxNumber, s.substr(i));
            t.kind = Token::Date;
            t.text = s.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            static const char* const twoChar[] = {"<>", "<=", ">=", "!=", "=<", "=>"};
            t.kind = Token::Op;
            t.text = std::string(1, static_cast<char>(c));
            for (const char* op : twoChar)
                if (s.compare(i, 2, op) == 0) { t.text = op; break; }
            // Both spellings become one, so later code needs to know only "<=" and ">=". The
            // length stays two, which the advance of i below depends on.
            if (t.text == "=<") t.text = "<=";
            if (t.text == "=>") t.text = ">=";
            if (!std::strchr("<>=!+-*/\\&(),.;^", static_cast<char>(c)))
                SyntaxError(log, source, syntaxNumber, s.substr(i));
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    // The sentinel lets code look one token past any real token without a bounds check.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// Matches bare identifiers only, so a name in brackets such as [Where] is never mistaken for a
// keyword.
bool IsWord(const Token& t, const char* w) { return t.kind == Token::Ident && SameName(t.text, w); }
bool IsOp(const Token& t, const char* op) { return t.kind == Token::Op && t.text == op; }

// ORDER is missing here because it counts as a keyword only before BY. LEFT and RIGHT are listed,
// but IsKeyword settles them before it reaches this table.
const char* const kKeywords[] = {
    "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IS", "NULL", "LIKE", "IN", "BETWEEN",
    "BY", "ASC", "DESC", "GROUP", "HAVING", "AS", "INSERT", "INTO", "VALUES", "UPDATE", "SET",
    "DELETE", "DISTINCT", "DISTINCTROW", "TOP", "ON", "INNER", "LEFT", "RIGHT", "JOIN", "OUTER",
    "UNION", "ALL", "EXISTS", "TRUE", "FALSE", "MOD", "XOR", "PERCENT",
};

bool IsKeyword(const Token& t, const Token& next)
{
    if (t.kind != Token::Ident) return false;
    if (SameName(t.text, "ORDER")) return IsWord(next, "BY");   // a column may be called Order
    // LEFT( is the string function, LEFT JOIN the keyword.
    if (SameName(t.text, "LEFT") || SameName(t.text, "RIGHT")) return !IsOp(next, "(");
    for (const char* k : kKeywords) if (SameName(t.text, k)) return true;
    return false;
}

// Names starting with jet_ are not built into SQLite, so they must be registered on the connection
// before the translated text runs. The aggregate flag keeps TranslateSql from offering row ids for
// a select whose rows are summaries.
struct FunctionMap { const char* jet; const char* sqlite; bool aggregate; };
const FunctionMap kFunctions[] = {
    {"COUNT", "count", true}, {"MIN", "min", true}, {"MAX", "max", true}, {"AVG", "avg", true},
    {"SUM", "sum", true}, {"STDEV", "jet_stdev", true}, {"STDEVP", "jet_stdevp", true},
    {"VAR", "jet_var", true}, {"VARP", "jet_varp", true}, {"FIRST", "jet_first", true},
    {"LAST", "jet_last", true},
    {"LCASE", "lower", false}, {"UCASE", "upper", false}, {"LEN", "length", false},
    {"TRIM", "trim", false}, {"LTRIM", "ltrim", false}, {"RTRIM", "rtrim", false},
    {"MID", "substr", false}, {"LEFT", "jet_left", false}, {"RIGHT", "jet_right", false},
    {"ABS", "abs", false}, {"INT", "jet_int", false}, {"FIX", "jet_fix", false},
    {"ROUND", "jet_round", false}, {"IIF", "iif", false}, {"NZ", "ifnull", false},
    {"VAL", "jet_val", false}, {"CSTR", "jet_cstr", false}, {"CDBL", "jet_val", false},
    {"SQR", "jet_sqr", false},
};

// Null means an unknown function, which Rewriter reports as an error instead of passing the name
// to SQLite.
const FunctionMap* FindFunction(const std::string& name)
{
    for (const auto& f : kFunctions) if (SameName(f.jet, name)) return &f;
    return nullptr;
}


// Text literals need single quotes, since SQLite takes double quotes for names: It's becomes
// 'It''s'.
std::string SqliteString(const std::string& v)
{
    std::string r = "'";
    for (char c : v) { if (c == '\'') r += '\''; r += c; }
    return r + "'";
}

// Rewrites tokens [from, to) into SQLite text.
class Rewriter {
public:
    // The tokens, source and original text are held by reference and must outlive the rewriter.
    Rewriter(const std::vector<Token>& toks, ErrorLog* log, const std::string& source, int syntaxNumber,
             const std::string& original)
        : t_(toks), log_(log), source_(source), syntaxNumber_(syntaxNumber), original_(original) {}

    // Rewrites each token on its own and joins the pieces, so callers can translate a statement
    // range by range and put their own text between the results.
    std::string Run(size_t from, size_t to)
    {
        std::string out;
        for (size_t i = from; i < to; ++i) {
            const Token& tok = t_[i];
            // Looks ahead in the whole list, not just the range, so a word at the end of a range
            // is still judged by what really follows it.
            const Token& next = t_[i + 1 < t_.size() ? i + 1 : i];
            std::string piece;
            switch (tok.kind) {
            case Token::Ident:
                // A word before "(" is a function unless it is a keyword, as in IN (1, 2), or the
                // table after INTO, as in INSERT INTO t (a). The test i > from comes first to keep
                // t_[i - 1] inside the range.
                if (IsOp(next, "(") && !IsKeyword(tok, next) && !(i > from && IsWord(t_[i - 1], "INTO"))) {
                    const FunctionMap* f = FindFunction(tok.text);
                    if (!f) Raise(log_, errUndefinedFunction, source_, {tok.text});
                    piece = f->sqlite;
                } else if (IsKeyword(tok, next)) {
                    // True is -1 in Jet, whereas SQLite's own TRUE is 1, so the words cannot be
                    // passed through.
                    if (SameName(tok.text, "TRUE")) piece = "-1";
                    else if (SameName(tok.text, "FALSE")) piece = "0";
                    else if (SameName(tok.text, "MOD")) piece = "%";
                    else if (SameName(tok.text, "DISTINCTROW")) piece = "DISTINCT";
                    else {
                        piece = tok.text;
                        for (char& c : piece) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    }
                } else {
                    // Quoting each plain name lets a column be called Index or another word that
                    // SQLite reserves.
                    piece = SqlName(tok.text);
                }
                break;
            case Token::Quoted: piece = SqlName(tok.text); break;
            case Token::Number: piece = tok.text; break;
            case Token::Str: piece = SqliteString(tok.text); break;
            case Token::Date: {
                // Dates are written as plain numbers, so a #...# literal compares and sorts as a
                // number in SQLite. Text that is no date raises an error showing the literal.
                double d;
                if (!ParseDateText(tok.text, d, true)) Raise(log_, errSyntaxExpression, source_, {"#" + tok.text + "#"});
                piece = FormatNumber(d);
                break;
            }
            case Token::Op:
                // Operators not named here mean the same in both dialects as far as this code goes
                // and pass unchanged. A ";" is an error at this point: TranslateSql has already
                // removed trailing ones, so one that is left has text after it.
                if (tok.text == "&") piece = "||";
                else if (tok.text == "!=" ) piece = "<>";
                else if (tok.text == "\\" || tok.text == "^") Raise(log_, errSyntaxExpression, source_, {original_});
                else if (tok.text == ";") Raise(log_, errCharactersAfterEnd, source_);
                else piece = tok.text;
                break;
            case Token::End: break;
            }
            if (!out.empty() && NeedsSpace(out.back(), piece)) out += ' ';
            out += piece;
        }
        return out;
    }

private:
    // x IN (1) comes out as "x" IN(1). Two minus signs do get a space: 5-True becomes 5 - -1,
    // where "--" would start an SQLite comment and swallow the rest.
    static bool NeedsSpace(char last, const std::string& piece)
    {
        if (piece.empty()) return false;
        if (last == '(' || last == '.' || piece[0] == ')' || piece[0] == ',' || piece[0] == '.' || piece == "(") return false;
        return true;
    }

    const std::vector<Token>& t_;
    ErrorLog* log_;
    const std::string& source_;
    [[maybe_unused]] int syntaxNumber_;   // no error of a rewritten piece names the statement yet
    const std::string& original_;
};

int SyntaxNumberFor(const std::vector<Token>& t)
{
    if (IsWord(t[0], "INSERT")) return errSyntaxInsert;
    if (IsWord(t[0], "UPDATE")) return errSyntaxUpdate;
    if (IsWord(t[0], "DELETE")) return errSyntaxDelete;
    return errSyntaxExpression;
}

// Index of the first top-level token at or after from for which pred holds.
template <typename Pred>
size_t FindTop(const std::vector<Token>& t, size_t from, Pred pred)
{
    // Tokens inside brackets are skipped, so a comma in a function call or a WHERE in a subselect
    // does not match. When nothing matches, the result is the End token's index, which callers
    // compare with t.size() - 1.
    int depth = 0;
    for (size_t i = from; i < t.size(); ++i) {
        if (IsOp(t[i], "(")) ++depth;
        else if (IsOp(t[i], ")")) --depth;
        else if (depth == 0 && pred(i)) return i;
    }
    return t.size() - 1;
}

std::string NameOf(const Token& t) { return t.text; }

// Accepts keywords as well, since they are Ident tokens too; a caller that must tell them apart
// also asks IsKeyword.
bool IsName(const Token& t) { return t.kind == Token::Quoted || (t.kind == Token::Ident); }

// The SQLite text that gives
// value as the column stores it (see jet_store).
std::string Stored(const std::string& value, const SqlColumn& column, bool cut)
{
    // Binary columns take bytes as they come; an unknown type is left to SQLite.
    if (column.type <= 0 || IsBinaryType(column.type)) return value;
    // The column's type and size travel as arguments, so jet_store needs no lookup when the
    // statement runs. The last argument is 1 for values that come from a select and 0 for VALUES
    // and UPDATE.
    return "jet_store(" + value + ", " + std::to_string(column.type) + ", " + std::to_string(column.size) + ", "
           + (cut ? "1" : "0") + ")";
}

// The result points into the given vector, so it is valid only while that vector lives unchanged.
const SqlColumn* FindColumn(const std::vector<SqlColumn>& columns, const std::string& name)
{
    for (const auto& c : columns) if (SameName(c.name, name)) return &c;
    return nullptr;
}

// Top-level items of a comma list in [from, to): their [begin, end) ranges.
std::vector<std::pair<size_t, size_t>> SplitList(const std::vector<Token>& t, size_t from, size_t to)
{
    // An empty range gives one empty item, not an empty list; TranslateInsert tests for that.
    std::vector<std::pair<size_t, size_t>> items;
    size_t begin = from;
    for (;;) {
        size_t comma = FindTop(t, begin, [&](size_t i) { return IsOp(t[i], ","); });
        // The search does not know where the list ends. In (a, b) VALUES (1, 2), looking on from b
        // passes ")" and "(", which cancel out, and finds the comma between 1 and 2; the clamp
        // turns that into the end of the list.
        if (comma > to) comma = to;
        items.emplace_back(begin, comma);
        if (comma >= to) break;
        begin = comma + 1;
    }
    return items;
}

// The ")" closing the bracket opened just before from; the end when none does.
size_t ClosingBracket(const std::vector<Token>& t, size_t from)
{
    // Here from is the token after the opening bracket. In (a, (b)) the inner "(" raises the depth
    // to 1, the first ")" sees 1 and lowers it to 0, and the second sees 0 and is returned.
    int depth = 0;
    for (size_t i = from; i < t.size(); ++i) {
        if (IsOp(t[i], "(")) ++depth;
        else if (IsOp(t[i], ")") && depth-- == 0) return i;
    }
    return t.size() - 1;
}

// UPDATE t SET a = x, t.b = y WHERE ...: each value goes through its column's conversion.
std::string TranslateUpdate(const std::vector<Token>& t, Rewriter& rw, SqlCatalog& catalog, std::string& table)
{
    const size_t end = t.size() - 1;
    std::vector<SqlColumn> columns;
    // The order of the tests keeps the indexes valid: t[2] is read only when t[1] is a name and so
    // not the End token. An unknown table leaves the table name empty and the values without
    // conversion.
    if (!IsName(t[1]) || !IsWord(t[2], "SET") || !catalog.LookupTable(NameOf(t[1]), table, columns)) {
        table.clear();
        return rw.Run(0, end);
    }
    // Without a WHERE this is the End token's index, so the last item runs to the end of the
    // statement.
    const size_t where = FindTop(t, 3, [&](size_t i) { return IsWord(t[i], "WHERE"); });
    std::string out = rw.Run(0, 3);
    const auto items = SplitList(t, 3, where);
    for (size_t k = 0; k < items.size(); ++k) {
        const auto [begin, stop] = items[k];
        // The target: a name, or a name after the table's ("t.a").
        size_t eq = begin + 1;
        // For t.b = y, eq first lands on the "." and moves two on to the "="; the column is then
        // the token just before it, b.
        if (eq + 1 < stop && IsOp(t[eq], ".")) eq += 2;
        const SqlColumn* column = eq < stop && IsOp(t[eq], "=") ? FindColumn(columns, NameOf(t[eq - 1])) : nullptr;
        out += k ? ", " : " ";
        if (!column) {
            out += rw.Run(begin, stop);   // SQLite names what is wrong
            continue;
        }
        // SQLite takes the column's name alone.
        out += SqlName(column->name) + " = " + Stored(rw.Run(eq + 1, stop), *column, false);
    }
    if (where < end) out += " " + rw.Run(where, end);
    return out;
}

// INSERT INTO t [(a, b)] VALUES (x, y) or SELECT x, y FROM ...: each value
// goes through its column's conversion; a select's texts are cut to size.
std::string TranslateInsert(const std::vector<Token>& t, Rewriter& rw, const std::vector<SqlColumn>& table)
{
    const size_t end = t.size() - 1;
    std::vector<const SqlColumn*> targets;
    // The caller has checked INSERT, INTO and a name, so token 3 exists, if only as the End token.
    size_t body = 3;
    if (IsOp(t[3], "(")) {
        const size_t close = ClosingBracket(t, 4);
        if (close >= end) return rw.Run(0, end);   // SQLite names what is wrong
        for (const auto& [begin, stop] : SplitList(t, 4, close)) {
            // An entry that is no single known name becomes null but keeps its place, so the
            // remaining names still line up with their values. Its value is later written without
            // conversion.
            targets.push_back(stop == begin + 1 && IsName(t[begin]) ? FindColumn(table, NameOf(t[begin])) : nullptr);
        }
        body = close + 1;
    } else {
        // Without a column list, values are matched to the table's columns in the order the
        // catalog gives them.
        for (const auto& c : table) targets.push_back(&c);
    }
    size_t open = 0, close = 0;
    bool cut = false;
    if (IsWord(t[body], "VALUES") && IsOp(t[body + 1], "(")) {
        open = body + 2;
        close = ClosingBracket(t, open);
        if (close >= end) return rw.Run(0, end);
    } else if (IsWord(t[body], "SELECT")) {
        open = body + 1;
        // Stepping over DISTINCT leaves it in the part copied before the first value, so it does
        // not end up inside a jet_store call.
        if (IsWord(t[open], "DISTINCT") || IsWord(t[open], "DISTINCTROW")) ++open;
        close = FindTop(t, open, [&](size_t i) { return IsWord(t[i], "FROM"); });
        cut = true;
    } else {
        return rw.Run(0, end);
    }
    const auto items = SplitList(t, open, close);
    if (items.size() != targets.size()) return rw.Run(0, end);   // SQLite names the mismatch
    // Copies everything up to the first value, including the opening bracket of VALUES or the word
    // SELECT.
    std::string out = rw.Run(0, open);
    for (size_t k = 0; k < items.size(); ++k) {
        auto [begin, stop] = items[k];
        // "x AS name" in a select: the value is x.
        const size_t as = FindTop(t, begin, [&](size_t i) { return i >= stop || IsWord(t[i], "AS"); });
        // The search can run past the item: the ")" after the last value puts it at a negative
        // depth, where nothing matches. Taking the smaller index brings it back to the item's end.
        const size_t valueEnd = std::min(as, stop);
        if (valueEnd == begin) return rw.Run(0, end);   // an empty item: SQLite refuses it
        // A * or t.* stands for several columns and cannot be the argument of jet_store, so it
        // stays bare.
        const bool star = IsOp(t[valueEnd - 1], "*") && (valueEnd == begin + 1 || IsOp(t[valueEnd - 2], "."));
        std::string value = rw.Run(begin, valueEnd);
        if (targets[k] && !star) value = Stored(value, *targets[k], cut);
        out += (k ? ", " : " ") + value;
        if (valueEnd < stop) out += " " + rw.Run(valueEnd, stop);
    }
    out += " " + rw.Run(close, end);
    return out;
}

}  // namespace


// Doubles inner quotes. Jet text literals and SQLite names share this rule, which is why SqlName
// can use it as well.
std::string JetQuote(const std::string& text)
{
    std::string r = "\"";
    for (char c : text) { if (c == '"') r += '"'; r += c; }
    return r + "\"";
}

std::string SqlName(const std::string& name) { return JetQuote(name); }

// Tells a statement from the name of a table or query. Something must follow the first word, so
// the bare name Update gives false.
bool LooksLikeSql(const std::string& source)
{
    size_t i = 0;
    while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
    size_t j = i;
    while (j < source.size() && std::isalpha(static_cast<unsigned char>(source[j]))) ++j;
    const std::string w = source.substr(i, j - i);
    return j < source.size() && (SameName(w, "SELECT") || SameName(w, "TRANSFORM") || SameName(w, "PARAMETERS")
                                 || SameName(w, "INSERT") || SameName(w, "UPDATE") || SameName(w, "DELETE"));
}

// The three row id forms of the result (rowidSql, keysetSql, orderedSql) are filled only for a
// plain select from one table the catalog knows. Errors in the text are raised, not returned.
SqlTranslation TranslateSql(const std::string& jetSql, SqlCatalog& catalog, ErrorLog* log, const std::string& source)
{
    std::vector<Token> t = Tokenize(jetSql, log, source, errSyntaxExpression);
    // A trailing ';' (or several) ends the statement; anything after one is refused.
    while (t.size() >= 2 && IsOp(t[t.size() - 2], ";")) t.erase(t.end() - 2);
    if (t.size() < 2) Raise(log, errInvalidSqlStatement, source);
    const int syntaxNumber = SyntaxNumberFor(t);

    SqlTranslation r;
    Rewriter rw(t, log, source, syntaxNumber, jetSql);
    if (IsWord(t[0], "SELECT")) {
        r.kind = SqlTranslation::Select;
        size_t body = 1;
        std::string limit;
        // Jet puts the row limit first and SQLite puts it last: SELECT TOP 5 a FROM t becomes
        // SELECT "a" FROM "t" LIMIT 5.
        if (IsWord(t[body], "TOP") && t[body + 1].kind == Token::Number) {
            limit = t[body + 1].text;
            body += 2;
        }
        r.sql = "SELECT " + rw.Run(body, t.size() - 1);
        if (!limit.empty()) r.sql += " LIMIT " + limit;
        // Addressable rows: one table after FROM, no grouping, no aggregate, no DISTINCT, no UNION.
        const size_t from = FindTop(t, 1, [&](size_t i) { return IsWord(t[i], "FROM"); });
        // A select with TOP is ruled out as well: the forms below append an ORDER BY, which would
        // land after the LIMIT.
        bool simple = limit.empty() && !IsWord(t[1], "DISTINCT") && !IsWord(t[1], "DISTINCTROW")
                      && from + 1 < t.size() && IsName(t[from + 1]);
        // Looks inside brackets too, so an aggregate nested in an expression, as in Round(Sum(a)),
        // is also found.
        for (size_t i = 1; simple && i < from; ++i)
            if (t[i].kind == Token::Ident && IsOp(t[i + 1], "(")) {
                const FunctionMap* f = FindFunction(t[i].text);
                if (f && f->aggregate) simple = false;
            }
        size_t after = from + 2;
        std::string qualifier;
        if (simple) {
            if (IsWord(t[after], "AS")) ++after;
            // The keyword test keeps WHERE from being read as an alias.
            if (IsName(t[after]) && !IsKeyword(t[after], t[after + 1])) { qualifier = t[after].text; ++after; }
            const Token& a = t[after];
            // Only the end, WHERE or ORDER BY may follow the table; a comma or a JOIN would bring
            // in a second one.
            simple = a.kind == Token::End || IsWord(a, "WHERE") || (IsWord(a, "ORDER") && IsWord(t[after + 1], "BY"));
        }
        // This scan covers subselects too. It gives up row ids for some selects that could have
        // them, but never offers them for a grouped one.
        for (size_t i = 0; simple && i < t.size(); ++i)
            if (IsWord(t[i], "GROUP") || IsWord(t[i], "UNION") || IsWord(t[i], "HAVING")) simple = false;
        if (simple) {
            std::string canonical;
            std::vector<SqlColumn> cols;
            if (catalog.LookupTable(NameOf(t[from + 1]), canonical, cols)) {
                r.table = canonical;
                // Once a table has an alias, SQLite accepts only the alias as qualifier, so the
                // alias takes precedence.
                const std::string rowid = SqlName(qualifier.empty() ? canonical : qualifier) + ".rowid";
                // The 7 skips "SELECT ". SELECT a FROM t AS x becomes SELECT "x".rowid, "a" FROM
                // "t" AS "x".
                r.rowidSql = "SELECT " + rowid + ", " + r.sql.substr(7);
                // Without an order the rows come in the order they were added, as a
                // scan of the table gives them (an index holding the row ids would
                // otherwise be read in its own order); equal keys keep that order too.
                const bool ordered = FindTop(t, from, [&](size_t i) {
                    return IsWord(t[i], "ORDER") && IsWord(t[i + 1], "BY");
                }) < t.size() - 1;
                // SELECT a FROM t ORDER BY b gives SELECT "t".rowid FROM "t" ORDER BY "b",
                // "t".rowid, which lists row ids without reading the selected columns.
                r.keysetSql = "SELECT " + rowid + " " + rw.Run(from, t.size() - 1) + (ordered ? ", " : " ORDER BY ") + rowid;
                r.orderedSql = r.sql + (ordered ? ", " : " ORDER BY ") + rowid;
            }
        }
        return r;
    }
    if (IsWord(t[0], "DELETE")) {
        r.kind = SqlTranslation::Delete;
        size_t i = 1;
        if (IsOp(t[i], "*")) ++i;                                          // DELETE * FROM t
        else if (IsName(t[i]) && IsOp(t[i + 1], ".") && IsOp(t[i + 2], "*")) i += 3;   // DELETE t.* FROM t
        // By now i must be at FROM; what Jet allows between DELETE and FROM is dropped, since
        // SQLite has no such form.
        if (!IsWord(t[i], "FROM")) Raise(log, errSyntaxDelete, source);
        std::vector<SqlColumn> columns;
        if (IsName(t[i + 1]) && !catalog.LookupTable(NameOf(t[i + 1]), r.table, columns)) r.table.clear();
        r.sql = "DELETE " + rw.Run(i, t.size() - 1);
        return r;
    }
    if (IsWord(t[0], "UPDATE")) {
        r.kind = SqlTranslation::Update;
        r.sql = TranslateUpdate(t, rw, catalog, r.table);
        return r;
    }
    if (IsWord(t[0], "INSERT")) {
        r.kind = SqlTranslation::Insert;
        if (!IsWord(t[1], "INTO") || !IsName(t[2])) Raise(log, errSyntaxInsert, source);
        std::vector<SqlColumn> targetCols;
        const bool known = catalog.LookupTable(NameOf(t[2]), r.table, targetCols);
        // INSERT INTO t SELECT * FROM s: the engine matches the columns by name.
        if (IsWord(t[3], "SELECT") && IsOp(t[4], "*") && IsWord(t[5], "FROM") && IsName(t[6])) {
            std::string src;
            std::vector<SqlColumn> srcCols;
            if (!known) Raise(log, errInputTableNotFound, source, {NameOf(t[2])});
            if (!catalog.LookupTable(NameOf(t[6]), src, srcCols))
                Raise(log, errInputTableNotFound, source, {NameOf(t[6])});
            std::string list, values;
            for (const auto& c : srcCols) {
                const SqlColumn* target = nullptr;
                for (const auto& tc : targetCols) if (SameName(tc.name, c.name)) { target = &tc; break; }
                // Each source column needs a counterpart in the target. Target columns that the
                // source lacks are left out of the list, so SQLite gives them their defaults.
                if (!target) Raise(log, errUnknownInsertField, source, {c.name});
                if (!list.empty()) { list += ","; values += ","; }
                list += SqlName(c.name);
                values += Stored(SqlName(c.name), *target, true);
            }
            // Continuing from token 6, the source table, carries over a WHERE that follows it. For
            // columns a and b the list reads ("a","b"), with the jet_store calls in the same
            // order.
            r.sql = "INSERT INTO " + SqlName(r.table) + " (" + list + ") SELECT " + values + " FROM "
                    + rw.Run(6, t.size() - 1);
            return r;
        }
        // Without known columns there are no types to convert to, so the statement is only
        // rewritten.
        r.sql = known ? TranslateInsert(t, rw, targetCols) : rw.Run(0, t.size() - 1);
        return r;
    }
    Raise(log, errInvalidSqlStatement, source);
}

// The whole text is one range with no statement around it. Trailing semicolons are not removed
// here, so even a final ";" raises an error.
std::string TranslateExpression(const std::string& jetExpr, SqlCatalog&, ErrorLog* log, const std::string& source)
{
    std::vector<Token> t = Tokenize(jetExpr, log, source, errSyntaxExpression);
    if (t.size() < 2) Raise(log, errSyntaxExpression, source, {jetExpr});
    Rewriter rw(t, log, source, errSyntaxExpression, jetExpr);
    return rw.Run(0, t.size() - 1);
}

SelectParts SplitSelect(const std::string& jetSql)
{
    SelectParts p;
    std::vector<Token> t;
    try {
        t = Tokenize(jetSql, nullptr, "", errSyntaxExpression);
    } catch (const EngineError&) {
        // Text that cannot be cut into tokens is returned whole as the head, so JoinSelect gives
        // it back unchanged.
        p.head = jetSql;
        return p;
    }
    while (t.size() >= 2 && IsOp(t[t.size() - 2], ";")) {
        // The End token takes over the semicolon's position so that the last part stops before it:
        // in SELECT a FROM t; it moves from 16 to 15.
        t.back().pos = t[t.size() - 2].pos;
        t.erase(t.end() - 2);
    }
    const size_t endPos = t.back().pos;
    const size_t where = FindTop(t, 0, [&](size_t i) { return IsWord(t[i], "WHERE"); });
    const size_t group = FindTop(t, 0, [&](size_t i) { return IsWord(t[i], "GROUP") || IsWord(t[i], "HAVING"); });
    const size_t order = FindTop(t, 0, [&](size_t i) { return IsWord(t[i], "ORDER") && IsWord(t[i + 1], "BY"); });
    // Copies the source from token a up to token b, so spelling and inner spacing survive; only
    // the blanks before token b are trimmed.
    auto text = [&](size_t a, size_t b) {
        const size_t from = t[a].pos;
        const size_t to = b < t.size() ? t[b].pos : endPos;
        std::string s = jetSql.substr(from, (to > from ? to - from : 0));
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
        return s;
    };
    const size_t last = t.size() - 1;
    // WHERE stands before GROUP BY, so taking it out would make JoinSelect append it after the
    // grouping, which is not valid SQL.
    if (group < last) {
        // A grouped select keeps its condition inside the head.
        p.head = text(0, std::min(order, last));
    } else {
        // SELECT a FROM t WHERE b=1 ORDER BY a splits into the head SELECT a FROM t, the condition
        // b=1 and the order a. A missing clause has the index last, so the minimum picks whichever
        // clause comes first.
        p.head = text(0, std::min(where, std::min(order, last)));
        if (where < last) p.where = text(where + 1, std::min(order, last));
    }
    if (order < last) p.orderBy = text(order + 2, last);
    return p;
}

// Callers may change the condition or order between splitting and joining. For a grouped select
// the condition must stay empty, because the head already holds the grouping.
std::string JoinSelect(const SelectParts& parts)
{
    std::string s = parts.head;
    if (!parts.where.empty()) s += " WHERE " + parts.where;
    if (!parts.orderBy.empty()) s += " ORDER BY " + parts.orderBy;
    return s;
}

}  // namespace jet
