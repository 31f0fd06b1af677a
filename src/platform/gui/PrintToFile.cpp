#include "platform/gui/PrintToFile.h"

#include <gtk/gtk.h>
#include <wx/cmndata.h>
#include <wx/graphics.h>
#include <wx/gtk/print.h>

#include <cstdio>
#include <memory>

#include "platform/Text.h"

namespace lumora {

namespace {

struct JobState {
    const PrintToFileJob* Job = nullptr;
    GtkPrintOperation* Operation = nullptr;
    bool Failed = false;
};

void DrawPageCallback(GtkPrintOperation*, GtkPrintContext* context, gint pageNr, gpointer data) {
    auto* state = static_cast<JobState*>(data);
    if (state->Failed) return;
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer();
    wxGraphicsContext* gc = renderer ? renderer->CreateContextFromNativeContext(cr) : nullptr;
    if (!gc) {
        state->Failed = true;
        gtk_print_operation_cancel(state->Operation);
        return;
    }
    const double w = gtk_print_context_get_width(context), h = gtk_print_context_get_height(context);
    if (!state->Job->DrawPage(pageNr + 1, gc, w, h)) {
        state->Failed = true;
        gtk_print_operation_cancel(state->Operation);
    }
}

}  // namespace

bool PrintToFile(const PrintToFileJob& job, std::wstring& error) {
    error.clear();
    if (job.Pages < 1 || !job.DrawPage || job.Path.empty()) {
        error = L"nothing to print";
        return false;
    }
    const std::string path = ToUtf8(job.Path);
    GtkPrintOperation* op = gtk_print_operation_new();
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* paper =
        gtk_paper_size_new_custom("lumora-page", "page", job.PaperWidthMm, job.PaperHeightMm, GTK_UNIT_MM);
    gtk_page_setup_set_paper_size(setup, paper);
    gtk_page_setup_set_orientation(setup, job.Landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_print_operation_set_default_page_setup(op, setup);
    // The pages lay out their own margins: the device is the whole paper.
    gtk_print_operation_set_use_full_page(op, TRUE);
    gtk_print_operation_set_unit(op, GTK_UNIT_POINTS);
    gtk_print_operation_set_n_pages(op, job.Pages);
    gtk_print_operation_set_export_filename(op, path.c_str());
    gtk_print_operation_set_allow_async(op, FALSE);
    gtk_print_operation_set_show_progress(op, FALSE);
    JobState state;
    state.Job = &job;
    state.Operation = op;
    g_signal_connect(op, "draw-page", G_CALLBACK(DrawPageCallback), &state);
    GError* gerror = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &gerror);
    bool ok = result == GTK_PRINT_OPERATION_RESULT_APPLY && !state.Failed;
    if (!ok) {
        error = gerror && gerror->message ? FromUtf8(gerror->message) : std::wstring(L"the print job stopped");
        std::remove(path.c_str());
    }
    if (gerror) g_error_free(gerror);
    gtk_paper_size_free(paper);
    g_object_unref(setup);
    g_object_unref(op);
    return ok;
}

bool IsFilePrinter(const std::wstring& name) { return name == kFilePrinterName; }

void SetPrintOutputFile(wxPrintData& data, const std::wstring& path) {
    // The settings are the toolkit's own object, shared by the copies of
    // the print data that the job makes; the toolkit's writer reads the
    // file from them.
    data.ConvertToNative();
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (!native || !native->GetPrintConfig()) return;
    gchar* uri = g_filename_to_uri(ToUtf8(path).c_str(), nullptr, nullptr);
    if (!uri) return;
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
}

}  // namespace lumora
