// Generated documents (invoices, estimates, reports): opened natively, or printed in the page.
import { hasNativeBridge, invokeNative } from '../model/bridge';
import { showToast } from '../model/toast';

export const printFrameId = 'printframe';
export const printFailedToast = 'Print failed — try again.';

/**
 * Saves and opens the document natively; prints it when that fails (after the failure message,
 * when one is given) or when there is no bridge.
 */
export async function exportHtml(html: string, successMessage: string, failureMessage?: string): Promise<void> {
  if (!hasNativeBridge()) {
    printHtml(html);
    return;
  }
  try {
    await invokeNative('save_invoice', { html });
    showToast(successMessage);
  } catch {
    if (failureMessage !== undefined) showToast(failureMessage);
    printHtml(html);
  }
}

/**
 * Prints a document through a hidden frame that replaces any earlier one. The frame is
 * sandboxed without scripts, so a document cannot reach the page or its bridge; the print
 * dialog is opened from the page, which the sandbox's modals permission allows.
 */
export function printHtml(html: string): void {
  document.getElementById(printFrameId)?.remove();
  const frame = document.createElement('iframe');
  frame.id = printFrameId;
  frame.setAttribute('sandbox', 'allow-modals allow-same-origin');
  Object.assign(frame.style, { position: 'fixed', width: '0', height: '0', border: '0', left: '-9999px' });
  frame.addEventListener('load', () => {
    try {
      const target = frame.contentWindow;
      if (!target) throw new Error('print frame has no window');
      target.focus();
      target.print();
    } catch {
      showToast(printFailedToast);
    }
  });
  frame.srcdoc = html;
  document.body.appendChild(frame);
}
