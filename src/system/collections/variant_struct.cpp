/*
 * Creates struct classes at run time from a name and a list of fields. The list is normalized and
 * sorted, and from it come both the class id and the member descriptions held in one type object.
 * Every instance made by the registered factory shares that type and keeps its values in a
 * sequence, where a field's index is its place in the sorted names. Access by field name arrives
 * as a member id and is turned back into that index.
 */
#include "system/collections/variant_struct.h"

#include <bit>

#include "core/class_factory.h"
#include "core/class_registry.h"
#include "core/openssl.h"
#include "core/variant_record.h"
#include "system/collections/indexed_values.h"
#include "system/collections/record_list.h"
#include "system/collections/split_text.h"
#include "system/collections/stored_member.h"

namespace tavrix {
namespace {

using FieldNames = std::vector<std::wstring>;

// One row each for get, put and putref.
constexpr size_t kRowsPerField = 3;

FieldNames ParseFieldList(std::wstring_view field_list) {
    std::wstring text = LowerCase(field_list);
    std::erase(text, L' ');
    FieldNames fields;
    for (const std::wstring_view name : SplitText(text, L",")) {
        if (!name.empty()) fields.emplace_back(name);
    }
    // Sorting makes the order of writing irrelevant: "Y, x,," and "x,y" both give x, y. Field
    // indexes and the class id rest on this order.
    std::ranges::sort(fields);
    return fields;
}

CLSID ClassIdOf(const FieldNames& fields) {
    Md5 md5;
    // The terminating null is hashed with each name to mark where it ends; otherwise "ab","c" and
    // "a","bc" would feed the same bytes and share an id.
    for (const std::wstring& name : fields) md5.Update(AsBytes(std::wstring_view(name.c_str(), name.size() + 1)));
    auto class_id = std::bit_cast<CLSID>(md5.Final());
    class_id.Data1 = kInterfaceIdPrefix;
    return class_id;
}

// A field is described as Item without its index. These rows are never called: the type dispatches its fields itself.
std::vector<InterfaceRow> DescribeFields(const FieldNames& fields) {
    std::vector<InterfaceRow> rows;
    for (size_t i = 0; i < fields.size(); ++i) {
        const DISPID id = kFirstStoredMemberId + static_cast<DISPID>(i);
        for (InterfaceRow row :
             {Get<&IVariantStruct::get_Item>(fields[i], id), Put<&IVariantStruct::put_Item>(fields[i], id),
              PutRef<&IVariantStruct::putref_Item>(fields[i], id)}) {
            // Drops the index parameter, since the field's name already says which value is meant.
            row.parameters = row.parameters.subspan(1);
            // Gives each field its own three slots: with 8-byte pointers, field 2 lies 2 * 3 * 8 =
            // 48 bytes past Item's own offsets.
            row.vtable_offset = static_cast<short>(row.vtable_offset + i * kRowsPerField * sizeof(void*));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

class CKivStructType : public CKivTypeInfo {
public:
    CKivStructType(std::wstring_view name, const FieldNames& fields, REFCLSID class_id)
        : CKivTypeInfo(class_id, std::wstring(name), DescribeFields(fields), &IVariantStruct::type_info),
          class_id_(class_id),
          field_count_(fields.size()) {}

    const CLSID& class_id() const { return class_id_; }
    size_t field_count() const { return field_count_; }

private:
    HRESULT Dispatch(void* face, MEMBERID id, const DispatchCall& call) const override {
        const auto position = StoredMemberPosition(id);
        if (!position || *position >= field_count_ * kRowsPerField) return DISP_E_MEMBERNOTFOUND;
        auto* const record = static_cast<IVariantStruct*>(face);
        const auto index = static_cast<LONG>(*position);
        return InvokeStoredMember(
            call, [&](VARIANT* value) { return record->get_Item(index, value); },
            [&](const VARIANT& value) { return record->putref_Item(index, value); });
    }

    CLSID class_id_;
    size_t field_count_;
};

class CKivVariantStruct : public IndexedValues {
public:
    explicit CKivVariantStruct(ComPtr<CKivStructType> type) : type_(std::move(type)) {
        // A constructor has no status to return, so a failed Reset becomes an exception.
        ThrowIfFailed(values_.Reset(type_->field_count()));
    }

    CLSID class_id() const override { return type_->class_id(); }

private:
    CKivTypeInfo& type() override { return *type_; }

    void* FindInterface(REFIID iid) override {
        // A request for BStruct is answered as one for kRootClassId, whatever fields this struct
        // has.
        return IndexedValues::FindInterface(iid == ClassId("BStruct") ? kRootClassId : iid);
    }

    // Resets to one empty value per field, not to none, because Load and field access need the
    // positions to exist.
    STDMETHODIMP InitNew() override { return values_.Reset(type_->field_count()); }

    STDMETHODIMP Load(IStream* stream) override {
        // The number of fields tells how many records to read, with no end marker looked for. A
        // failure midway leaves the earlier fields already replaced.
        for (size_t i = 0; i < type_->field_count(); ++i) {
            Variant value;
            RETURN_IF_FAILED(ReadRequiredRecord(&value, stream));
            RETURN_IF_FAILED(values_.Replace(i, value));
        }
        return S_OK;
    }

    STDMETHODIMP Save(IStream* stream, BOOL) override {
        return CatchStatus([&] { return WriteRecords(values_.Snapshot(), stream); });
    }

    const ComPtr<CKivStructType> type_;
};

}  // namespace

void RegisterStructType(std::wstring_view name, std::wstring_view field_list) {
    const FieldNames fields = ParseFieldList(field_list);
    const auto type = MakeObject<CKivStructType>(name, fields, ClassIdOf(fields));
    // Capturing `type` keeps it alive as long as the factory holds this function, and gives all
    // instances the same type object.
    const auto create = [type]() -> ComPtr<IUnknown> { return MakeObject<CKivVariantStruct>(type)->unknown(); };
    ClassRegistry::Register(name, type->class_id(), MakeObject<CKivClassFactory>(create));
}

}  // namespace tavrix
