// One JSON writer for every front end: the tool's --json lines, the page's
// answers, the catalog's description.  It appends to a string the caller
// keeps, so that a batch writes its lines without an allocation a line.
#ifndef ZYR_AH_APP_JSON_H
#define ZYR_AH_APP_JSON_H

#include <string>
#include <string_view>

namespace zyr::app {

class Json {
public:
    explicit Json(std::string &out) : s_(out) {}

    Json &open(char bracket);  // '{' or '['
    Json &close(char bracket);
    Json &key(std::string_view k);
    Json &str(std::string_view v);
    Json &boolean(bool b);
    Json &null();
    // The shortest digits that read back to the same double (digits 0), or
    // that many significant digits.  NaN and the infinities, which JSON has
    // no numbers for, as the strings "nan", "inf" and "-inf".
    Json &number(double x, int digits = 0);
    Json &integer(long n);

private:
    void sep();
    void string(std::string_view v);

    std::string &s_;
    bool first_ = true;
};

}  // namespace zyr::app

#endif
