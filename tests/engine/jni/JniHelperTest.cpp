/*
 * Checks JniHelper's text conversions, its answers when there is no Java VM, and its lookups and
 * strings against a real one. The JniText tests are plain C++. The JniBridgeJvm tests begin with
 * START_TEST_JVM, and as that VM lives on in the process, the test for its absence skips itself
 * when one is found.
 */
#include "engine/jni/JniHelper.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/engine/jni/TestJvm.h"

namespace {

using engine::JniHelper;

// U+1F600 (an emoji, four bytes), a zero byte, U+00E9 and U+20AC.
const std::string kMixed("a\0b\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC", 12);

TEST(JniText, FourByteSequencesBecomeSurrogatePairs) {
    std::u16string units = JniHelper::utf8ToUtf16(kMixed);
    // One unit each for a, the zero byte and b, two for the emoji, one each for U+00E9 and U+20AC:
    // seven units from twelve bytes.
    ASSERT_EQ(units.size(), 7u);
    EXPECT_EQ(units[1], u'\0');
    // 0x1F600 - 0x10000 = 0xF600; its upper ten bits 0x3D added to 0xD800 give 0xD83D, its lower
    // ten bits 0x200 added to 0xDC00 give 0xDE00.
    EXPECT_EQ(units[3], 0xD83D);
    EXPECT_EQ(units[4], 0xDE00);
    EXPECT_EQ(units[5], 0x00E9);
    EXPECT_EQ(units[6], 0x20AC);
    EXPECT_EQ(JniHelper::utf16ToUtf8(units), kMixed);
}

TEST(JniText, BytesOutsideUtf8BecomeReplacementCharacters) {
    // A lone continuation byte, an overlong slash, an encoded surrogate and a cut-off sequence.
    std::u16string units = JniHelper::utf8ToUtf16("x\x80y\xC0\xAFz\xED\xA0\x80w\xE2\x82");
    // Every rejected byte yields its own U+FFFD: one for the lone byte, two for the overlong
    // slash, three for the surrogate and two for the cut sequence. Reading goes on at the next
    // good byte.
    EXPECT_EQ(units, std::u16string(u"x\uFFFDy\uFFFD\uFFFDz\uFFFD\uFFFD\uFFFDw\uFFFD\uFFFD"));
}

TEST(JniText, TellsValidUtf8FromOtherBytes) {
    EXPECT_TRUE(JniHelper::isValidUtf8(kMixed));
    // Text may hold this character rightfully, so finding it after a conversion does not prove
    // that the input was bad.
    EXPECT_TRUE(JniHelper::isValidUtf8("\xEF\xBF\xBD"));  // U+FFFD itself
    EXPECT_FALSE(JniHelper::isValidUtf8("caf\xE9"));
    EXPECT_FALSE(JniHelper::isValidUtf8("\xF0\x9F\x98"));
}

TEST(JniText, LoneSurrogatesBecomeReplacementCharacters) {
    std::u16string units = {u'a', 0xD800, u'b', 0xDC00};
    // The literal is split because "\xBDb" would be read as one longer hex escape.
    EXPECT_EQ(JniHelper::utf16ToUtf8(units), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(JniBridge, AnswersNothingWithoutAVM) {
    if (JniHelper::javaVM()) GTEST_SKIP() << "a Java VM already runs in this process";
    engine::JniMethodInfo info;
    EXPECT_EQ(JniHelper::env(), nullptr);
    EXPECT_FALSE(JniHelper::findStaticMethod(info, "java/lang/System", "currentTimeMillis", "()J"));
    EXPECT_EQ(JniHelper::jstringToString(nullptr, nullptr), "");
}

TEST(JniBridgeJvm, FindsApplicationClassesFromAThreadTheVMDidNotStart) {
    START_TEST_JVM(env, TestJvm::jarPath());
    bool found = false;
    bool missingFound = true;
    // The thread is never attached by hand, so the helper has to give it an environment as well as
    // find the class.
    std::thread other([&] {
        engine::JniMethodInfo info;
        found = JniHelper::findStaticMethod(info, "com/android/game/IabManager", "isPurchasing", "()Z");
        // On success the caller owns the local class reference and has to delete it.
        if (found) info.env->DeleteLocalRef(info.classID);
        engine::JniMethodInfo missing;
        missingFound = JniHelper::findStaticMethod(missing, "com/android/game/NoSuchClass", "x", "()V");
        missingFound = missingFound || JniHelper::env()->ExceptionCheck();
    });
    other.join();
    EXPECT_TRUE(found);
    EXPECT_FALSE(missingFound);
}

TEST(JniBridgeJvm, MissingMethodsFailWithoutAPendingException) {
    START_TEST_JVM(env, TestJvm::jarPath());
    engine::JniMethodInfo info;
    // The method exists as "()Z", so a wrong return type alone makes the lookup fail. The class is
    // found in both cases, yet classID is null afterwards.
    EXPECT_FALSE(JniHelper::findStaticMethod(info, "com/android/game/IabManager", "isPurchasing", "()I"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(JniHelper::findStaticMethod(info, "com/android/game/IabManager", "noSuchMethod", "()V"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(info.classID, nullptr);
}

TEST(JniBridgeJvm, TextsCrossToJavaAndBackIntact) {
    START_TEST_JVM(env, TestJvm::jarPath());
    jstring text = JniHelper::newStringUTF8(env, kMixed);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(env->GetStringLength(text), 7);
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID codePointCount = env->GetMethodID(stringClass, "codePointCount", "(II)I");
    // The range counts UTF-16 units, so 0 to 7 covers the whole text.
    jint codePoints = env->CallIntMethod(text, codePointCount, 0, 7);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(codePoints, 6);  // the pair is one code point
    EXPECT_EQ(JniHelper::jstringToString(env, text), kMixed);
    env->DeleteLocalRef(stringClass);
    env->DeleteLocalRef(text);
}

}  // namespace
