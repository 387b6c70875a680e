import { memo } from 'react';
import { formatLocalDate } from '../model/days';
import { formatMoney } from '../model/money';
import { openReceiptFile } from '../model/receipts';
import { showToast } from '../model/toast';
import type { Expense } from '../model/types';
import { deleteLinkButton } from '../shell/DeleteLinkButton';
import { receiptFileName, removeUnbilledExpense } from './expenses';

export const receiptOpenFailedText = 'Could not open receipt.';

export interface ExpenseRowProps {
  expense: Expense;
  /** The row's place in the list, for the windowed drawing. */
  position: number;
  /** The client's name, then " · " and the project's name when the expense has one. */
  owner: string;
  currency: string;
}

function openReceipt(name: string): void {
  openReceiptFile(name).catch(() => showToast(receiptOpenFailedText));
}

/** One expense: its receipt opens from the row; only an unbilled one can be deleted. */
export const ExpenseRow = memo(function ExpenseRow({ expense, position, owner, currency }: ExpenseRowProps) {
  const receipt = expense.receiptName;
  return (
    <tr data-row={position}>
      <td className="date">{formatLocalDate(expense.date)}</td>
      <td>{expense.description}</td>
      <td className="sub">{owner}</td>
      <td className="sub">
        {receipt ? (
          <button type="button" className="linkbtn" onClick={() => openReceipt(receipt)}>
            📎 {receiptFileName(receipt)}
          </button>
        ) : (
          '—'
        )}
      </td>
      <td className="num mono">
        {formatMoney(currency, Number(expense.amount))}
        {expense.billable !== true && (
          <>
            {' '}
            <span className="chip dimchip">non-billable</span>
          </>
        )}
      </td>
      <td>{expense.invoicedId ? <span className="stamp">invoiced</span> : <span className="chip draft">unbilled</span>}</td>
      <td className="num">{!expense.invoicedId && deleteLinkButton('Delete expense', '✕', removeUnbilledExpense(expense.id))}</td>
    </tr>
  );
});
