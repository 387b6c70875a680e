import type { ReactNode } from 'react';
import { runActiveDelete, type DataSetChange } from './undo';

/**
 * The link-style delete button of a row. Its title is also the undo message. Exported under
 * the name views call it by.
 */
export function deleteLinkButton(title: string, label: ReactNode, change: DataSetChange) {
  return (
    <button type="button" className="linkbtn" title={title} onClick={() => runActiveDelete(change, title)}>
      {label}
    </button>
  );
}
