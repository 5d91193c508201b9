#pragma once
// Component streams: a writer stores a component with its published
// properties, its stream properties (DefineProperties) and its children; a
// reader makes or finds them again and sets what the stream holds. The byte
// layout is written down in ComponentStreams.md beside this file.
//
// Reading refuses a damaged stream before it changes anything: it first walks
// the whole stream, bounding every length by the bytes that remain and
// checking every class and property against what the components publish
// (children that the stream makes are tried out on copies of their own), and
// only then reads it into the target. What a stream property's own reader
// still refuses then undoes the published properties already set and frees
// the components already made. The error (EReadError) names the class, the
// property and the byte where the stream went wrong.

#include <functional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Collections.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/ValueTypes.h"

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// Every class registered by name (RegisterClass), in the order registered:
// the classes a stream may name.
std::vector<TClass> GetRegisteredClasses();

// The first four bytes of every component stream.
constexpr char kComponentSignature[4] = {'L', 'C', 'S', '1'};

class TFiler : public TObject {
public:
    explicit TFiler(TStream* Stream) : FStream(Stream) {}
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    TStream* GetStream() const { return FStream; }
    // The component the stream starts with.
    TComponent* GetRoot() const { return FRoot; }

    // A stream property whose value is one value of the stream (ReadData reads
    // it with the reader's Read* calls, WriteData writes it with the writer's
    // Write* calls). HasData false: the writer leaves it out.
    virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                bool HasData) = 0;
    // A stream property whose value is a block of bytes: ReadData is handed a
    // stream over exactly those bytes, WriteData a stream to write them to.
    // CheckData, when given, is handed the bytes while the reader walks the
    // stream before it reads it, and raises EReadError for bytes ReadData
    // would refuse; it must change nothing. A block it refuses refuses the
    // stream before anything is set, collections and components included.
    virtual void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                                      bool HasData, const TStreamProc& CheckData = nullptr) = 0;
    // A stream property whose reader the walk before a read tries out too:
    // then it reads its value as always and changes nothing
    // (TReader::Trying), so that a value it refuses refuses the stream
    // before anything is read.
    virtual void DefineTriedProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                     bool HasData)
    {
        DefineProperty(Name, ReadData, WriteData, HasData);
    }

protected:
    TStream* FStream;   // not owned
    TComponent* FRoot = nullptr;
};

class TWriter : public TFiler {
public:
    explicit TWriter(TStream* Stream) : TFiler(Stream) {}

    // The signature, then Root with everything it holds.
    void WriteRootComponent(TComponent* Root);
    // One component: its class and name, then its WriteState (csWriting
    // meanwhile).
    void WriteComponent(TComponent* Component);
    // What TComponent::WriteState writes: the properties, then the children.
    void WriteData(TComponent* Instance);

    void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData, const TStreamProc& CheckData = nullptr) override;

    // Values, for the writers of stream properties.
    void WriteInteger(int64_t Value);
    void WriteBoolean(bool Value);
    void WriteFloat(double Value);
    void WriteString(const String& Value);
    // An identifier (an enumeration value, a component name).
    void WriteIdent(const String& Value);
    void WriteListBegin();
    void WriteListEnd();
    void WriteCollection(TCollection* Value);

private:
    void WriteValue(TValueType Value);
    void WriteName(const String& Name);
    void WriteProperties(TPersistent* Instance);
    void WriteProperty(TPersistent* Instance, const TPropInfo& Info);
    void WritePropName(const String& Name);

    String FPrefix;   // "Owner.Sub." while an object property's properties are written
};

class TReader : public TFiler {
public:
    // Reads from the stream's position; nothing beyond the stream's end.
    explicit TReader(TStream* Stream);

    // Reads the stream's component into Root, or into a new component of the
    // stream's registered class (without owner) when Root is nullptr, and
    // answers it. Every component read gets Loaded once, after all are read.
    // A damaged stream raises EReadError and leaves Root and the stream's
    // position as they were.
    TComponent* ReadRootComponent(TComponent* Root);
    // What TComponent::ReadState reads: the properties, then the children.
    void ReadData(TComponent* Instance);

    // Where children are made: their owner and the component they are added to.
    TComponent* GetOwner() const { return FOwner; }
    TComponent* GetParent() const { return FParent; }

    void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData, const TStreamProc& CheckData = nullptr) override;
    void DefineTriedProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                             bool HasData) override;

    // Values, for the readers of stream properties. A value of another kind
    // raises EReadError naming the property.
    // Whether this is the walk before the read: a tried stream property's
    // reader reads its value and sets nothing.
    bool Trying() const { return FChecking; }
    TValueType NextValue();
    int64_t ReadInteger();
    bool ReadBoolean();
    double ReadFloat();
    String ReadString();
    String ReadIdent();
    void ReadListBegin();
    void ReadListEnd();
    bool EndOfList();
    // Reads the items into Value (cleared first, inside an update bracket).
    void ReadCollection(TCollection* Value);
    // Work a stream property's reader leaves until the whole stream is read,
    // because its value names components read after it: run after the
    // references are set and before Loaded, in the order given. An
    // EReadError it raises refuses the stream like any damage, naming the
    // class and the property that held the value; the components the read
    // made are freed. Proc must not change anything before it has found
    // everything it needs.
    void AfterRead(std::function<void()> Proc);
    // How to put back what a stream property's reader has just changed:
    // should the read be refused later, PutBack runs, newest first among
    // the published properties put back, before the components the read
    // made are freed.
    void OnRefused(std::function<void()> PutBack);

private:
    TValueType ReadValue();
    uint8_t ReadByte();
    void ReadBytes(void* Buffer, int64_t Count);
    int64_t Left();
    // An identifier; Path: a property path of identifiers joined by '.'.
    String ReadName(bool AllowEmpty, bool Path = false);
    // Whether a list of names (properties, children) ends here.
    bool EndOfNames();
    void SkipValue();
    void SkipSetNames();
    [[noreturn]] void ExpectValue(TValueType Found, const char* Wanted);
    [[noreturn]] void Damage(const String& Why);

    TComponent* ReadRoot(TComponent* Root);
    TComponent* ReadComponent();
    void ReadProperty(TPersistent* Instance);
    void ReadPropValue(TPersistent* Instance, const TPropInfo& Info);
    struct TUndo {
        TComponent* Component = nullptr;
        String Path;
        TPropKind Kind = TPropKind::Ord;
        int64_t Ord = 0;   // ordinal value or set mask
        String Str;
        double Float = 0;
        TObject* Object = nullptr;   // a reference
        std::function<void()> Proc;   // a stream property's own
        std::function<void(TObject&)> Value;   // puts a value of any kind back
    };
    void Remember(TPersistent* Instance, const TPropInfo& Info);
    void PutBack(const TUndo& Undo);
    void ReadReference(TPersistent* Instance, const TPropInfo& Info, TValueType Next);
    // The component a reference names: the root, a component the stream
    // read, or one the root owns.
    TComponent* FindReferenced(const String& Name);
    void CheckReferences();
    void SetReferences();
    void ReadDefined(TPersistent* Instance, const String& Name);
    // Hands the value of the stream property DefineProperties answered to
    // its reader, which must read exactly that value.
    void ReadDefinedValue(const TReaderProc& ReadData);
    void ReadItems(TCollection* Value);
    void Enter();
    void Leave() { --FDepth; }

    // The walk before the read: nothing is set on a component that existed
    // before the read, and children the stream makes are made without owner
    // and freed afterwards.
    bool FChecking = false;
    // A component made for the check itself, whose properties may be set.
    bool FScratch = false;
    TComponent* FOwner = nullptr;
    TComponent* FParent = nullptr;
    int64_t FStart = 0;
    int64_t FEnd = 0;
    int FDepth = 0;
    String FClassName;      // of the component being read, for errors
    String FPropName;       // the property being read, for errors
    String FDefining;       // the stream property DefineProperties is asked for
    bool FDefined = false;  // whether DefineProperties answered it
    std::vector<TComponent*> FLoaded;    // every component read, in order
    std::vector<TComponent*> FCreated;   // made by this read, freed if it fails
    std::vector<TUndo> FUndo;   // what the read set on properties, newest last
    // A reference read, set once the whole stream is read.
    struct TFixup {
        TPersistent* Instance = nullptr;
        const TPropInfo* Info = nullptr;
        String Name;              // of the component it names
        TComponent* Component = nullptr;   // whose property it is (FComponent then)
        String ClassName;         // for errors
        String Path;
        int ItemDepth = 0;
    };
    std::vector<TFixup> FFixups;
    struct TAfterRead {
        std::function<void()> Proc;
        String ClassName, Path;   // for errors
    };
    std::vector<TAfterRead> FAfterRead;
    void RunAfterRead();
    // The walk's view of the components the stream holds: name and class.
    std::vector<std::pair<String, TClass>> FStreamComponents;
    TComponent* FComponent = nullptr;   // whose properties are being read
    int FItemDepth = 0;                 // inside the items of a collection
    String FItemPath;                   // "Path[Index]" of the item being read, for errors
};
