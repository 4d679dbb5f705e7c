#include "toolkit/Core/ToolkitRegistration.h"

#include "toolkit/Core/UILabel.h"
#include "toolkit/Core/UIPanel.h"
#include "toolkit/Core/UITextList.h"

void RegisterToolkitClasses()
{
    zrt::RegisterClasses<UIPanel, UILabel, Paragraph, UITextList>();
}
