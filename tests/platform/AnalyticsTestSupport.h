#pragma once
#include <jni.h>
#include <sys/stat.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"
#include "foundation/JSONValue.h"
#include "foundation/SimpleJSON.h"
#include "tests/foundation/FileTestSupport.h"

// One line of the desktop Java layer's records, reduced to what the tests compare.
struct JavaRecord {
    std::string service;
    std::string call;
    std::string key;    // the attribute, or the event, or the notification id
    std::string value;  // the value, or the parameters, or the shown text
    std::string delay;  // a notification's delay in seconds
    std::string line;   // the whole line, for numbers beyond the parser's six digits
};

// Points the Java layer's records ("analytics.log", "platform.log") at `folder`.
inline bool recordJavaCallsInto(JNIEnv* env, const std::string& folder) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::findStaticMethod(info, "com/solvane/engine/EngineUtils", "configure",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V")) {
        return false;
    }
    jstring text = env->NewStringUTF(folder.c_str());
    env->CallStaticVoidMethod(info.classID, info.methodID, text, text, text, text);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(info.classID);
    return !env->ExceptionCheck();
}

inline std::vector<JavaRecord> readJavaRecords(const std::string& path) {
    std::vector<JavaRecord> records;
    std::istringstream lines(readWholeFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::unique_ptr<JSONValue> value(SimpleJSON::Parse(line.c_str()));
        if (!value || !value->IsObject()) continue;
        const JSONObject& o = value->AsObject();
        JavaRecord r{o.stringValueForKey("service"), o.stringValueForKey("call"), o.stringValueForKey("key"),
                     o.stringValueForKey("value"), o.stringValueForKey("delaySeconds"), line};
        if (o.contains("event")) r.key = o.stringValueForKey("event"), r.value = o.stringValueForKey("parameters");
        if (o.contains("item")) r.key = o.stringValueForKey("item");
        if (o.contains("id")) r.key = o.stringValueForKey("id"), r.value = o.stringValueForKey("text");
        records.push_back(r);
    }
    return records;
}
