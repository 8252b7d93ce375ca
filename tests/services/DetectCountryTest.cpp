/*
 * Checks how a country code is taken from locale names and from the locale variables of the
 * environment. The fixture clears LC_ALL, LC_MESSAGES and LANG before each test and restores them
 * afterwards, so a test sees just the values it sets. A country once found is kept until the
 * runtime is reset, while an empty answer is not kept.
 */
#include "services/DetectCountry.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "assets/ConfigAsset.h"
#include "engine/Runtime.h"
#include "tests/support/FreshRuntime.h"

class DetectCountryTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            // The value is copied into a string before unsetenv, since the pointer from getenv
            // need not stay valid after it.
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
            unsetenv(name);
        }
    }
    void TearDown() override {
        // Clears what the test has set first, so a variable that was absent before the test is
        // absent again.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(name);
        for (auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
        FreshRuntime::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(DetectCountryTest, CountryOfLocaleNames) {
    struct Case {
        std::string locale, country;
    };
    for (const Case& c : std::vector<Case>{{"de_AT.UTF-8", "at"},
                                           {"vi_VN", "vn"},
                                           {"sr_RS@latin", "rs"},
                                           {"es_419.UTF-8", "419"},
                                           {"en", ""},
                                           {"C", ""},
                                           {"C.UTF-8", ""},
                                           {"POSIX", ""},
                                           {"xx_../etc", ""},
                                           {"", ""}})
        EXPECT_EQ(DetectCountry::CountryOfLocale(c.locale), c.country) << c.locale;
}

TEST_F(DetectCountryTest, FirstSetLocaleVariableWinsAndTheAnswerIsKept) {
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_MESSAGES", "fr_CA.UTF-8", 1);
    EXPECT_EQ(DetectCountry::GetPhoneCountry(), "ca");
    // LC_ALL outranks the other two, but the kept answer hides it until the reset below.
    setenv("LC_ALL", "vi_VN", 1);
    EXPECT_EQ(DetectCountry::GetPhoneCountry(), "ca");
    engine::Runtime::Reset();
    EXPECT_EQ(DetectCountry::GetPhoneCountry(), "vn");
}

TEST_F(DetectCountryTest, LocaleWithoutCountryIsAskedAgain) {
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(DetectCountry::GetPhoneCountry(), "");
    EXPECT_EQ(DetectCountry::Country(), "");
    setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_EQ(DetectCountry::GetPhoneCountry(), "br");
}

TEST_F(DetectCountryTest, ConfigurationUsesTheDeviceCountry) {
    setenv("LANG", "vi_VN.UTF-8", 1);
    EXPECT_EQ(ConfigAsset::DeviceCountry(), "vn");
    engine::Runtime::Reset();
    setenv("LANG", "C", 1);
    // Without a country the configuration falls back to the word "default", not to an empty
    // string.
    EXPECT_EQ(ConfigAsset::DeviceCountry(), "default");
}
